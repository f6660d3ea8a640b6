#pragma once

#include <QDBusConnection>
#include <QList>
#include <QString>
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
    virtual ~DesktopNotifier() = default;

    bool serviceAvailable() const;
    // True when the notification was handed to the desktop's service, false when it
    // was only logged.
    virtual bool notify(const NotificationRequest& request);

private:
    // Shared with the pending capability question, which may outlive the notifier.
    struct State {
        std::optional<bool> markupBodies;  // whether the service reads bodies as markup
        bool asking = false;
        QList<NotificationRequest> waiting;
    };
    static void send(QDBusConnection connection, const NotificationRequest& request, bool markup);

    QDBusConnection connection;
    std::shared_ptr<State> state = std::make_shared<State>();
};

}  // namespace kestrova
