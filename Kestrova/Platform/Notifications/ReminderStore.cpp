#include "Platform/Notifications/ReminderStore.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QMutex>
#include <QStandardPaths>
#include <QThread>
#include <memory>
#include <optional>

#include "Platform/Foundation/DurableFile.h"
#include "Platform/Notifications/Logging.h"

namespace kestrova {

namespace {

QJsonObject requestToJson(const NotificationRequest& r) {
    return QJsonObject{{"identifier", r.identifier}, {"fireDate", r.fireDate}, {"timeZone", r.timeZone},
                       {"title", r.title},           {"body", r.body},         {"action", r.action},
                       {"sound", r.sound},           {"badge", r.badge}};
}

// A store larger than this is not one this application wrote (a few dozen reminders take a
// few kilobytes): it counts as unreadable rather than being parsed.
constexpr qint64 kMaxStoreBytes = 4 * 1024 * 1024;

// A list of objects, or nothing when the value is present in another shape.
std::optional<QJsonArray> objectList(const QJsonObject& root, const char* key) {
    const QJsonValue value = root.value(QLatin1String(key));
    if (value.isUndefined()) return QJsonArray();
    if (!value.isArray()) return std::nullopt;
    const QJsonArray list = value.toArray();
    for (const QJsonValue& item : list)
        if (!item.isObject()) return std::nullopt;
    return list;
}

NotificationRequest requestFromJson(const QJsonObject& o) {
    NotificationRequest r;
    r.identifier = o.value("identifier").toString();
    r.fireDate = o.value("fireDate").toDouble();
    r.timeZone = o.value("timeZone").toString();
    r.title = o.value("title").toString();
    r.body = o.value("body").toString();
    r.action = o.value("action").toString();
    r.sound = o.value("sound").toString();
    r.badge = o.value("badge").toInteger();
    return r;
}

// Takes the store's lock file, waiting up to the time given; nothing when it stays busy.
std::unique_ptr<QLockFile> lockStore(const QString& path, int waitMs) {
    auto lock = std::make_unique<QLockFile>(path + ".lock");
    lock->setStaleLockTime(10000);
    if (!lock->tryLock(waitMs)) return nullptr;
    return lock;
}

// The store files whose lock a Hold keeps, each for the thread that took it.
struct HeldLock {
    std::shared_ptr<QLockFile> lock;
    Qt::HANDLE thread = nullptr;
    int holds = 0;
};
QMutex& heldLocksMutex() {
    static QMutex mutex;
    return mutex;
}
QHash<QString, HeldLock>& heldLocks() {
    static QHash<QString, HeldLock> locks;
    return locks;
}
bool lockHeldHere(const QString& path) {
    QMutexLocker guard(&heldLocksMutex());
    const auto it = heldLocks().constFind(path);
    return it != heldLocks().cend() && it->lock && it->thread == QThread::currentThreadId();
}

}  // namespace

ReminderStore::Hold::Hold(QString filePath) : path(std::move(filePath)) {
    QMutexLocker guard(&heldLocksMutex());
    HeldLock& held = heldLocks()[path];
    if (held.holds++ > 0) return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    held.thread = QThread::currentThreadId();
    held.lock = lockStore(path, 2000);
}

ReminderStore::Hold::~Hold() {
    QMutexLocker guard(&heldLocksMutex());
    const auto it = heldLocks().find(path);
    if (it != heldLocks().end() && --it->holds == 0) heldLocks().erase(it);  // frees the lock
}

ReminderStore::ReminderStore(QString filePath) : path(std::move(filePath)) {}

QString ReminderStore::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Kestrova/reminders.json";
}

ReminderStore::Contents ReminderStore::read() const {
    // Writes replace the file atomically, so a read that could not get the lock still sees
    // one whole version of it.
    std::unique_ptr<QLockFile> lock;
    if (!lockHeldHere(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        lock = lockStore(path, 2000);
    }
    Contents contents;
    readUnlocked(contents);
    return contents;
}

bool ReminderStore::readUnlocked(Contents& contents) const {
    contents = {};
    QFile file(path);
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) {
        // Still there, so it must not be written over.
        qCWarning(lcNotifications) << "reminders: cannot read" << path;
        return false;
    }
    // The file is replaced by renaming, never rewritten in place, so the open file keeps its
    // size; reading that much (not the limit, which the read would allocate) is the whole of it.
    const qint64 size = file.size();
    const bool tooLarge = size > kMaxStoreBytes;
    QJsonParseError error{};
    const QJsonDocument doc = tooLarge ? QJsonDocument() : QJsonDocument::fromJson(file.read(size), &error);
    file.close();
    const QJsonObject root = doc.object();
    const std::optional<QJsonArray> pending = objectList(root, "pending");
    const std::optional<QJsonArray> delivered = objectList(root, "delivered");
    if (tooLarge || error.error != QJsonParseError::NoError || !doc.isObject() || !pending || !delivered)
        return moveAside();
    for (const QJsonValue& v : *pending) contents.pending.append(requestFromJson(v.toObject()));
    for (const QJsonValue& v : *delivered) {
        const QJsonObject o = v.toObject();
        contents.delivered.append(
            {requestFromJson(o.value("request").toObject()), o.value("deliveryDate").toDouble()});
    }
    return true;
}

bool ReminderStore::moveAside() const {
    // Each unreadable file keeps a name of its own, so a second one never replaces the first.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".corrupt-") + stamp;
    for (int n = 2; QFile::exists(aside); ++n)
        aside = path + QStringLiteral(".corrupt-%1-%2").arg(stamp).arg(n);
    if (!QFile::rename(path, aside)) {
        qCWarning(lcNotifications) << "reminders: unreadable store could not be moved aside" << path;
        return false;
    }
    qCWarning(lcNotifications) << "reminders: unreadable store moved to" << aside;
    return true;
}

bool ReminderStore::writeUnlocked(const Contents& contents) {
    QJsonArray pending;
    for (const NotificationRequest& r : contents.pending) pending.append(requestToJson(r));
    QJsonArray delivered;
    for (const DeliveredNotification& d : contents.delivered)
        delivered.append(
            QJsonObject{{"request", requestToJson(d.request)}, {"deliveryDate", d.deliveryDate}});
    const QByteArray bytes =
        QJsonDocument(QJsonObject{{"pending", pending}, {"delivered", delivered}}).toJson();
    // A full disk or a short write leaves the previous file as it was.
    QString failure;
    if (DurableFile::replace(path, bytes, &failure)) return true;
    qCWarning(lcNotifications).noquote() << "reminders: cannot write" << path << "-" << failure;
    return false;
}

bool ReminderStore::update(const std::function<void(Contents&)>& change) {
    std::unique_ptr<QLockFile> lock;
    if (!lockHeldHere(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        lock = lockStore(path, 2000);
        if (!lock) {
            qCWarning(lcNotifications) << "reminders: store is locked" << path;
            return false;
        }
    }
    Contents contents;
    if (!readUnlocked(contents)) return false;
    const Contents before = contents;
    change(contents);
    // A change that leaves everything as it was (clearing an empty list, scheduling what is
    // scheduled already) writes nothing.
    if (contents.pending == before.pending && contents.delivered == before.delivered) return true;
    return writeUnlocked(contents);
}

}  // namespace kestrova
