// A reminders file of any bytes: reading never crashes, a file that is not a store is moved
// aside whole, and an update afterwards is written and reads back.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FuzzChecks.h"
#include "Platform/Notifications/ReminderStore.h"

namespace kestrova::fuzz {

QString checkReminderStore(const QByteArray& bytes) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("reminders.json"));
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QStringLiteral("cannot write the input file");
    }
    ReminderStore store(path);
    const qsizetype before = store.read().pending.size();
    if (!QFile::exists(path)) {
        // Moved aside: the store starts empty and the kept copy holds the bytes as they were.
        if (before != 0) return QStringLiteral("a file moved aside still gave reminders");
        const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("reminders.json.corrupt-*")});
        if (aside.size() != 1) return QStringLiteral("the unreadable file was not kept");
        QFile kept(dir.filePath(aside.first()));
        if (!kept.open(QIODevice::ReadOnly) || kept.readAll() != bytes)
            return QStringLiteral("the kept copy differs from the file");
    }
    NotificationRequest request;
    request.identifier = QStringLiteral("fuzz");
    request.body = QStringLiteral("Sun: clear sky, Max 24°, Min 18°");
    request.fireDate = 1797400000;
    const bool written = store.update([&](ReminderStore::Contents& c) {
        c.pending.removeIf([](const NotificationRequest& r) { return r.identifier == QLatin1String("fuzz"); });
        c.pending.append(request);
    });
    if (!written) return QStringLiteral("the update failed");
    const QList<NotificationRequest> after = store.read().pending;
    if (after.isEmpty() || after.last() != request) return QStringLiteral("the update did not read back");
    return {};
}

}  // namespace kestrova::fuzz
