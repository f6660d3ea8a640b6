#pragma once

#include <QDBusConnection>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "Platform/Notifications/NotificationRequest.h"

namespace kestrova {

// Shows a notification through the desktop's notification service
// (org.freedesktop.Notifications on the session bus, running or started by the bus on
// the first call). Without that service the notification is only written to the console.
// Nothing here blocks on the service.
class DesktopNotifier {
public:
    static constexpr const char* serviceName = "org.freedesktop.Notifications";
    static constexpr const char* objectPath = "/org/freedesktop/Notifications";

    DesktopNotifier();  // the session bus
    explicit DesktopNotifier(const QDBusConnection& connection);
    virtual ~DesktopNotifier();

    // True when the service runs or the bus can start it. Asks the bus and waits for its
    // answer, unless the service is watched: then it answers from what the watch has seen.
    bool serviceAvailable() const;
    // Follows the service without blocking: the bus is asked asynchronously whether the
    // service runs or can be started, and its name is watched from then on, so a service
    // that comes up late is seen when it comes. `changed` runs on this thread with each new
    // answer (true: notifications can be shown). Nothing is watched without a bus connection.
    void watchService(std::function<void(bool)> changed);
    // True when the notification was handed to the desktop's service, false when it
    // was only logged.
    virtual bool notify(const NotificationRequest& request);
    // Runs the function once every notification handed over so far has been answered by
    // the service (at once when none is on its way), so a short-lived caller can exit
    // without losing one.
    virtual void whenIdle(std::function<void()> done);

    // Longer texts are cut to these lengths before they reach the service.
    static constexpr int maxTitleLength = 200;
    static constexpr int maxBodyLength = 1000;

private:
    // Shared with the pending capability question, which may outlive the notifier.
    struct State {
        std::optional<bool> markupBodies;  // whether the service reads bodies as markup
        bool asking = false;
        QList<NotificationRequest> waiting;
        int inFlight = 0;  // calls sent and not answered yet
        QList<std::function<void()>> idle;
        void finishedOne();
    };
    static void send(QDBusConnection connection, const std::shared_ptr<State>& state,
                     const NotificationRequest& request, bool markup);

    struct Watch;

    QDBusConnection connection;
    std::shared_ptr<State> state = std::make_shared<State>();
    std::unique_ptr<Watch> watch;
};

}  // namespace kestrova
