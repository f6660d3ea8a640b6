#pragma once

#include <QString>

namespace kestrova {

// One scheduled local notification: what it says and when it fires. The fire date is an
// instant (seconds since 1970, UTC); the zone is kept for callers that want to show it.
struct NotificationRequest {
    QString identifier;
    double fireDate = 0;
    QString timeZone;
    QString title;
    QString body;
    QString action;  // the text of the notification's action button
    QString sound;   // empty: silent; "default": the desktop's message sound
    qint64 badge = 0;
    friend bool operator==(const NotificationRequest&, const NotificationRequest&) = default;
};

// A notification that has been handed to the desktop (or logged) and is not yet cleared.
struct DeliveredNotification {
    NotificationRequest request;
    double deliveryDate = 0;
    friend bool operator==(const DeliveredNotification&, const DeliveredNotification&) = default;
};

}  // namespace kestrova
