#pragma once

#include <QDBusConnection>
#include <QString>

#include "Platform/Notifications/NotificationRequest.h"

namespace kestrova {

// Shows a notification through the desktop's notification service
// (org.freedesktop.Notifications on the session bus). Without that service the
// notification is only written to the console.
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
    QDBusConnection connection;
};

}  // namespace kestrova
