#include "Platform/Notifications/DesktopNotifier.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QVariantMap>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Notifications/Logging.h"

namespace kestrova {

// What the watch has seen of the service. The questions to the bus are children of the
// watcher, so no answer reaches a notifier that is gone.
struct DesktopNotifier::Watch {
    QDBusServiceWatcher watcher;
    std::function<void(bool)> changed;
    std::optional<bool> running;      // the name has an owner
    std::optional<bool> activatable;  // the bus starts the service on the first call
    bool ownerChangeSeen = false;     // newer than any answer to "has the name an owner?"
    std::optional<bool> available;    // what was last reported

    Watch(const QDBusConnection& bus, std::function<void(bool)> f)
        : watcher(QString::fromLatin1(serviceName), bus, QDBusServiceWatcher::WatchForOwnerChange),
          changed(std::move(f)) {}

    void setRunning(bool value, bool fromOwnerChange) {
        if (ownerChangeSeen && !fromOwnerChange) return;
        ownerChangeSeen = ownerChangeSeen || fromOwnerChange;
        running = value;
        report();
    }
    void report() {
        // An owner that came is enough; that none is there waits for both answers.
        const bool up = running.value_or(false) || activatable.value_or(false);
        if (!up && (!running || !activatable)) return;
        if (available == up) return;
        available = up;
        if (changed) changed(up);
    }
};

DesktopNotifier::DesktopNotifier() : connection(QDBusConnection::sessionBus()) {}

DesktopNotifier::DesktopNotifier(const QDBusConnection& connection) : connection(connection) {}

DesktopNotifier::~DesktopNotifier() = default;

void DesktopNotifier::watchService(std::function<void(bool)> changed) {
    if (!connection.isConnected() || !connection.interface()) return;
    // The watch is set up before the questions go out, so a name that appears meanwhile is
    // either in the answer or in the watch's signal.
    watch = std::make_unique<Watch>(connection, std::move(changed));
    Watch* w = watch.get();
    QObject::connect(&w->watcher, &QDBusServiceWatcher::serviceOwnerChanged, &w->watcher,
                     [w](const QString&, const QString&, const QString& newOwner) {
                         w->setRunning(!newOwner.isEmpty(), true);
                     });
    const auto ask = [&](const char* method, const QVariantList& arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                           "org.freedesktop.DBus", method);
        call.setArguments(arguments);
        return new QDBusPendingCallWatcher(connection.asyncCall(call), &w->watcher);
    };
    QObject::connect(ask("NameHasOwner", {QString::fromLatin1(serviceName)}),
                     &QDBusPendingCallWatcher::finished, &w->watcher, [w](QDBusPendingCallWatcher* call) {
                         const QDBusPendingReply<bool> reply = *call;
                         call->deleteLater();
                         w->setRunning(!reply.isError() && reply.value(), false);
                     });
    QObject::connect(ask("ListActivatableNames", {}), &QDBusPendingCallWatcher::finished, &w->watcher,
                     [w](QDBusPendingCallWatcher* call) {
                         const QDBusPendingReply<QStringList> reply = *call;
                         call->deleteLater();
                         w->activatable =
                             !reply.isError() && reply.value().contains(QLatin1String(serviceName));
                         w->report();
                     });
}

bool DesktopNotifier::serviceAvailable() const {
    if (watch) return watch->available.value_or(false);
    if (!connection.isConnected() || !connection.interface()) return false;
    QDBusConnectionInterface* bus = connection.interface();
    if (bus->isServiceRegistered(serviceName).value()) return true;
    // Several desktops start their notification daemon only when the first message is sent
    // to it; the bus starts it for our first call.
    return bus->activatableServiceNames().value().contains(QLatin1String(serviceName));
}

bool DesktopNotifier::notify(const NotificationRequest& request) {
    if (!serviceAvailable()) {
        qCInfo(lcNotifications).noquote()
            << "notification (no desktop notification service):" << request.body;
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
    // The installed icon and menu entry: desktops that group and badge notifications by
    // application tie the reminder to Kestrova by them.
    const QString installed = Bundle::installedName();
    QVariantMap hints{{QStringLiteral("desktop-entry"), installed}};
    if (!request.sound.isEmpty()) hints.insert("sound-name", "message-new-instant");
    const QString title =
        request.title.isEmpty() ? QCoreApplication::applicationName() : request.title.left(maxTitleLength);
    // The body is forecast text from a web service; read as markup it could carry links or images.
    const QString plain = request.body.left(maxBodyLength);
    const QString body = markup ? plain.toHtmlEscaped() : plain;
    call << QCoreApplication::applicationName() << uint(0) << installed << title << body << actions << hints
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
