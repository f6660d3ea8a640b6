// libFuzzer target: bytes as the reminders file. Reading never crashes; an update either
// fails and leaves the file as it was, or writes a store that reads back with the change.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "Platform/Notifications/ReminderStore.h"

using namespace kestrova;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    static QTemporaryDir dir;
    const QString path = dir.filePath("reminders.json");
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return 0;
    }
    ReminderStore store(path);
    const qsizetype before = store.read().pending.size();
    // A file that was not a store has been moved aside: the store then starts empty.
    if (!QFile::exists(path) && before != 0) std::abort();
    NotificationRequest request;
    request.identifier = QStringLiteral("fuzz");
    request.body = QStringLiteral("Sun: clear sky, Max 24°, Min 18°");
    request.fireDate = 1797400000;
    const bool written = store.update([&](ReminderStore::Contents& c) {
        c.pending.removeIf([](const NotificationRequest& r) { return r.identifier == QLatin1String("fuzz"); });
        c.pending.append(request);
    });
    if (!written) std::abort();
    const QList<NotificationRequest> after = store.read().pending;
    if (after.isEmpty() || after.last().identifier != QLatin1String("fuzz")) std::abort();
    return 0;
}
