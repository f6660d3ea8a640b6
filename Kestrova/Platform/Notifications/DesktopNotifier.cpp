#include "Platform/Notifications/DesktopNotifier.h"
#include "Platform/Notifications/Logging.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace kestrova {

DesktopNotifier::DesktopNotifier() : connection(QDBusConnection::sessionBus()) {}

DesktopNotifier::DesktopNotifier(const QDBusConnection& connection) : connection(connection) {}

bool DesktopNotifier::serviceAvailable() const {
    if (!connection.isConnected() || !connection.interface()) return false;
    QDBusConnectionInterface* bus = connection.interface();
    if (bus->isServiceRegistered(serviceName).value()) return true;
    // Several desktops start their notification daemon only when the first message is sent
    // to it; the bus starts it for our first call.
    return bus->activatableServiceNames().value().contains(QLatin1String(serviceName));
}

bool DesktopNotifier::notify(const NotificationRequest& request) {
    if (!serviceAvailable()) {
        qCInfo(lcNotifications).noquote() << "notification (no desktop notification service):" << request.body;
        return false;
    }
    if (state->markupBodies) {
        send(connection, state, request, *state->markupBodies);
        return true;
    }
    // The first notification waits for the service's capabilities, asked without blocking.
    state->waiting.append(request);
    if (state->asking) return true;
    state->asking = true;
    ++state->inFlight;
    const QDBusMessage ask =
        QDBusMessage::createMethodCall(serviceName, objectPath, serviceName, "GetCapabilities");
    auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(ask));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                     [s = state, bus = connection](QDBusPendingCallWatcher* w) {
                         QDBusPendingReply<QStringList> reply = *w;
                         // Without an answer, escape: at worst a few entities show.
                         s->markupBodies = reply.isError() || reply.value().contains("body-markup");
                         s->asking = false;
                         const QList<NotificationRequest> list = std::move(s->waiting);
                         s->waiting.clear();
                         for (const NotificationRequest& r : list) send(bus, s, r, *s->markupBodies);
                         w->deleteLater();
                         s->finishedOne();
                     });
    return true;
}

void DesktopNotifier::whenIdle(std::function<void()> done) {
    if (!done) return;
    if (state->inFlight == 0) {
        done();
        return;
    }
    state->idle.append(std::move(done));
}

void DesktopNotifier::State::finishedOne() {
    if (--inFlight > 0) return;
    const QList<std::function<void()>> list = std::move(idle);
    idle.clear();
    for (const std::function<void()>& f : list) f();
}

void DesktopNotifier::send(QDBusConnection connection, const std::shared_ptr<State>& state,
                           const NotificationRequest& request, bool markup) {
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, serviceName, "Notify");
    QStringList actions;
    if (!request.action.isEmpty()) actions << "default" << request.action;
    QVariantMap hints;
    if (!request.sound.isEmpty()) hints.insert("sound-name", "message-new-instant");
    const QString title =
        request.title.isEmpty() ? QCoreApplication::applicationName() : request.title.left(maxTitleLength);
    // The body is forecast text from a web service; read as markup it could carry links or images.
    const QString plain = request.body.left(maxBodyLength);
    const QString body = markup ? plain.toHtmlEscaped() : plain;
    call << QCoreApplication::applicationName() << uint(0) << QString() << title << body << actions << hints
         << int(-1);
    ++state->inFlight;
    auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [state](QDBusPendingCallWatcher* w) {
        QDBusPendingReply<uint> reply = *w;
        if (reply.isError())
            qCWarning(lcNotifications).noquote() << "notification not shown:" << reply.error().message();
        w->deleteLater();
        state->finishedOne();
    });
}

}  // namespace kestrova
