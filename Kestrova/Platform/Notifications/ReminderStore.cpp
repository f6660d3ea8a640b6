#include "Platform/Notifications/ReminderStore.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace kestrova {

namespace {

QJsonObject requestToJson(const NotificationRequest& r) {
    return QJsonObject{{"identifier", r.identifier}, {"fireDate", r.fireDate}, {"timeZone", r.timeZone},
                       {"title", r.title},           {"body", r.body},         {"action", r.action},
                       {"sound", r.sound},           {"badge", r.badge}};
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

}  // namespace

ReminderStore::ReminderStore(QString filePath) : path(std::move(filePath)) {}

QString ReminderStore::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Kestrova/reminders.json";
}

ReminderStore::Contents ReminderStore::read() const {
    QLockFile lock(path + ".lock");
    lock.setStaleLockTime(10000);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Writes replace the file atomically, so a read that could not get the lock still sees
    // one whole version of it.
    lock.tryLock(2000);
    return readUnlocked();
}

ReminderStore::Contents ReminderStore::readUnlocked() const {
    Contents contents;
    QFile file(path);
    if (!file.exists()) return contents;
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "reminders: cannot read" << path;
        return contents;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        const QString aside = path + ".corrupt";
        QFile::remove(aside);
        QFile::rename(path, aside);
        qWarning() << "reminders: unreadable store moved to" << aside;
        return contents;
    }
    for (const QJsonValue& v : doc.object().value("pending").toArray())
        contents.pending.append(requestFromJson(v.toObject()));
    for (const QJsonValue& v : doc.object().value("delivered").toArray()) {
        const QJsonObject o = v.toObject();
        contents.delivered.append(
            {requestFromJson(o.value("request").toObject()), o.value("deliveryDate").toDouble()});
    }
    return contents;
}

bool ReminderStore::writeUnlocked(const Contents& contents) {
    QJsonArray pending;
    for (const NotificationRequest& r : contents.pending) pending.append(requestToJson(r));
    QJsonArray delivered;
    for (const DeliveredNotification& d : contents.delivered)
        delivered.append(
            QJsonObject{{"request", requestToJson(d.request)}, {"deliveryDate", d.deliveryDate}});
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(QJsonDocument(QJsonObject{{"pending", pending}, {"delivered", delivered}}).toJson());
    return file.commit();
}

bool ReminderStore::update(const std::function<void(Contents&)>& change) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QLockFile lock(path + ".lock");
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(2000)) {
        qWarning() << "reminders: store is locked" << path;
        return false;
    }
    Contents contents = readUnlocked();
    const Contents before = contents;
    change(contents);
    // A change that leaves everything as it was (clearing an empty list, scheduling what is
    // scheduled already) writes nothing.
    if (contents.pending == before.pending && contents.delivered == before.delivered) return true;
    if (!writeUnlocked(contents)) {
        qWarning() << "reminders: cannot write" << path;
        return false;
    }
    return true;
}

}  // namespace kestrova
