/*
 * Records tracking-permission requests in a static counter and answers each one with Denied,
 * handed to dispatchMain. The reported status depends on the count alone.
 */
#include "Platform/Services/TrackingAuthorization.h"

#include <QString>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Services/ServiceLog.h"

namespace kestrova {

namespace {
int& requests() {
    static int count = 0;
    return count;
}
}  // namespace

void TrackingAuthorization::requestTrackingAuthorization(std::function<void(Status)> completionHandler) {
    ++requests();
    ServiceLog::record(QStringLiteral("TrackingAuthorization.request"));
    // A request without a handler still counts and is logged.
    if (completionHandler)
        dispatchMain([handler = std::move(completionHandler)] { handler(Status::Denied); });
}

TrackingAuthorization::Status TrackingAuthorization::trackingAuthorizationStatus() {
    // No request yet gives NotDetermined, and one or more gives Denied; resetForTesting returns it
    // to NotDetermined.
    return requests() > 0 ? Status::Denied : Status::NotDetermined;
}

int TrackingAuthorization::requestCount() { return requests(); }

void TrackingAuthorization::resetForTesting() { requests() = 0; }

}  // namespace kestrova
