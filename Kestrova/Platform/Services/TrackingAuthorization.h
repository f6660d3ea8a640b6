#pragma once

#include <functional>

namespace kestrova {

// The tracking-permission request. Nothing on this platform tracks the user across
// applications, so the answer is always "denied"; the request is only recorded.
class TrackingAuthorization {
public:
    enum class Status { NotDetermined, Restricted, Denied, Authorized };

    // The handler runs later on the main thread.
    static void requestTrackingAuthorization(std::function<void(Status)> completionHandler);
    static Status trackingAuthorizationStatus();
    static int requestCount();
    static void resetForTesting();
};

}  // namespace kestrova
