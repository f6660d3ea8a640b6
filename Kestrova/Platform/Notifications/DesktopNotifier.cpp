#include "Platform/Notifications/DesktopNotifier.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>
#include <QVariantMap>

namespace kestrova {

DesktopNotifier::DesktopNotifier() : connection(QDBusConnection::sessionBus()) {}

DesktopNotifier::DesktopNotifier(const QDBusConnection& connection) : connection(connection) {}

bool DesktopNotifier::serviceAvailable() const {
    if (!connection.isConnected() || !connection.interface()) return false;
    return connection.interface()->isServiceRegistered(serviceName).value();
}

bool DesktopNotifier::notify(const NotificationRequest& request) {
    if (!serviceAvailable()) {
        qInfo().noquote() << "notification (no desktop notification service):" << request.body;
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, serviceName, "Notify");
    QStringList actions;
    if (!request.action.isEmpty()) actions << "default" << request.action;
    QVariantMap hints;
    if (!request.sound.isEmpty()) hints.insert("sound-name", "message-new-instant");
    const QString title = request.title.isEmpty() ? QCoreApplication::applicationName() : request.title;
    call << QCoreApplication::applicationName() << uint(0) << QString() << title << request.body << actions
         << hints << int(-1);
    // Asynchronous, so a slow notification service never stalls the interface.
    auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [](QDBusPendingCallWatcher* w) {
        QDBusPendingReply<uint> reply = *w;
        if (reply.isError()) qWarning().noquote() << "notification not shown:" << reply.error().message();
        w->deleteLater();
    });
    return true;
}

}  // namespace kestrova
