#include "Platform/Notifications/ReminderStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
#include <cerrno>
#include <memory>
#include <optional>

#include "Platform/Foundation/DurableFile.h"
#include "Platform/Foundation/RegularFile.h"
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
// Each list keeps at most this many entries, far more than the forecasts ever schedule. A
// file holding more objects and lists, or more values, than two such lists of entries as
// this application writes them (1 000 000 empty entries fit in 3 MB), or nested deeper than
// a store ever is, is not one it wrote either: it is refused before the parser, which would
// take seconds over it at every read.
constexpr qsizetype kMaxEntries = 1000;
constexpr qsizetype kMaxContainers = 3 * kMaxEntries + 3;   // the root, its lists, a delivered entry's two
constexpr qsizetype kMaxSeparators = 2 * kMaxEntries * 16;  // an entry holds 8 or 10 values
constexpr int kMaxDepth = 16;

// Counts the objects and arrays and the commas outside strings, and their nesting; false
// past a bound.
bool withinBounds(const QByteArray& bytes) {
    qsizetype containers = 0, separators = 0;
    int depth = 0;
    bool inString = false, escaped = false;
    for (const char c : bytes) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == ',') {
            if (++separators > kMaxSeparators) return false;
        } else if (c == '{' || c == '[') {
            if (++containers > kMaxContainers || ++depth > kMaxDepth) return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

// A list of objects, or nothing when the value is present in another shape. Of a longer list
// only the last kMaxEntries count: both lists grow at their end, so those are the newest,
// and a change that adds one to a full list reads back.
std::optional<QJsonArray> objectList(const QJsonObject& root, const char* key) {
    const QJsonValue value = root.value(QLatin1String(key));
    if (value.isUndefined()) return QJsonArray();
    if (!value.isArray()) return std::nullopt;
    const QJsonArray list = value.toArray();
    for (const QJsonValue& item : list)
        if (!item.isObject()) return std::nullopt;
    if (list.size() <= kMaxEntries) return list;
    QJsonArray last;
    for (qsizetype i = list.size() - kMaxEntries; i < list.size(); ++i) last.append(list.at(i));
    return last;
}

enum class FileRead { Missing, Read, CannotRead, NotAStore };

// The file's bytes, when it is a regular file within the size bound. Anything else in its
// place (a FIFO, a device, a folder) is never read: opened without blocking and checked on
// the open descriptor, a FIFO cannot hold the thread, and a device is refused before it is
// opened at all. A symbolic link to a regular file is read through.
FileRead readStoreFile(const QString& path, QByteArray& bytes) {
    RegularFile::Result file = RegularFile::read(path, kMaxStoreBytes);
    switch (file.status) {
    case RegularFile::Status::Read:
        bytes = std::move(file.bytes);
        return FileRead::Read;
    case RegularFile::Status::Missing:
        return FileRead::Missing;
    case RegularFile::Status::NotRegular:
    case RegularFile::Status::TooLarge:
        return FileRead::NotAStore;
    case RegularFile::Status::Failed:
        break;
    }
    return FileRead::CannotRead;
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

// Takes the store's lock file when it is free now; nothing while another copy holds it. Never
// waits: the window's thread must not stop for another process.
std::unique_ptr<QLockFile> lockStore(const QString& path) {
    // Anything but a lock file in its place counts as held: QLockFile reads a lock file it
    // finds, and a FIFO would hold that read for good.
    struct stat st {};
    if (::lstat(QFile::encodeName(path + ".lock").constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return nullptr;
    auto lock = std::make_unique<QLockFile>(path + ".lock");
    lock->setStaleLockTime(10000);
    if (!lock->tryLock(0)) return nullptr;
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
    held.lock = lockStore(path);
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
    // one whole version of it; only an unreadable file is left where it is then, for a
    // locked change to move aside.
    const bool held = lockHeldHere(path);
    std::unique_ptr<QLockFile> lock;
    if (!held) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        lock = lockStore(path);
    }
    Contents contents;
    readUnlocked(contents, held || lock);
    return contents;
}

bool ReminderStore::readUnlocked(Contents& contents, bool mayMoveAside) const {
    contents = {};
    QByteArray bytes;
    const FileRead file = readStoreFile(path, bytes);
    if (file == FileRead::Missing) return true;
    if (file == FileRead::CannotRead) {
        // Still there, so it must not be written over.
        qCWarning(lcNotifications) << "reminders: cannot read" << path;
        return false;
    }
    const bool bounded = file == FileRead::Read && withinBounds(bytes);
    QJsonParseError error{};
    const QJsonDocument doc = bounded ? QJsonDocument::fromJson(bytes, &error) : QJsonDocument();
    const QJsonObject root = doc.object();
    const std::optional<QJsonArray> pending = objectList(root, "pending");
    const std::optional<QJsonArray> delivered = objectList(root, "delivered");
    if (!bounded || error.error != QJsonParseError::NoError || !doc.isObject() || !pending || !delivered)
        return mayMoveAside ? moveAside() : true;
    for (const QJsonValue& v : *pending) contents.pending.append(requestFromJson(v.toObject()));
    for (const QJsonValue& v : *delivered) {
        const QJsonObject o = v.toObject();
        contents.delivered.append(
            {requestFromJson(o.value("request").toObject()), o.value("deliveryDate").toDouble()});
    }
    return true;
}

bool ReminderStore::moveAside() const {
    const QString aside = RegularFile::moveAside(path);
    if (aside.isEmpty()) {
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

bool ReminderStore::update(const std::function<void(Contents&)>& change, bool* locked) {
    if (locked) *locked = false;
    std::unique_ptr<QLockFile> lock;
    if (!lockHeldHere(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        lock = lockStore(path);
        if (!lock) {
            qCDebug(lcNotifications) << "reminders: store is locked" << path;
            if (locked) *locked = true;
            return false;
        }
    }
    Contents contents;
    if (!readUnlocked(contents, true)) return false;
    const Contents before = contents;
    change(contents);
    // A change that leaves everything as it was (clearing an empty list, scheduling what is
    // scheduled already) writes nothing.
    if (contents.pending == before.pending && contents.delivered == before.delivered) return true;
    return writeUnlocked(contents);
}

}  // namespace kestrova
