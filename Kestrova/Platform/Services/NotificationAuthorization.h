#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "Platform/Foundation/WeakDelegate.h"

namespace kestrova {

// The delegate of the notification centre: told how to show notifications while the
// application is in front. It has nothing to implement yet.
class NotificationAuthorizationDelegate {
public:
    virtual ~NotificationAuthorizationDelegate() = default;
};

// The permission side of the notification centre. The desktop asks nobody before showing
// a notification, so every request is granted.
class NotificationAuthorization {
public:
    enum Option { Badge = 1, Sound = 2, Alert = 4 };
    using Completion = std::function<void(bool granted, const std::optional<QString>& error)>;

    static NotificationAuthorization& current();

    NotificationAuthorizationDelegate* delegate() const { return weakDelegate.get(); }
    void setDelegate(NotificationAuthorizationDelegate* delegate);

    // The completion runs later on the main thread with (true, no error).
    void requestAuthorization(int options, Completion completion);
    // The options of the last request (0 before any).
    int requestedOptions() const { return lastOptions; }

    void resetForTesting();

private:
    NotificationAuthorization() = default;
    WeakDelegate<NotificationAuthorizationDelegate> weakDelegate;
    int lastOptions = 0;
};

}  // namespace kestrova
