#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "Platform/Location/LocationManager.h"

class QGeoPositionInfoSource;
class QObject;

namespace kestrova {

// The device side of location: which position source there is and whether the user lets
// the application use it. Shared by every CLLocationManager of the process; main thread only.
//
// The status is Denied when location is turned off (info or environment key
// "LocationDisabled", or the defaults key "LocationDisabled", set to true) or when there is
// no position source at all; otherwise NotDetermined until the first request, then the
// user's answer (granted here, as a desktop asks nobody). A source that refuses access at
// run time turns the status to Denied for the rest of the process.
class LocationPlatform {
public:
    using SourceFactory = std::function<QGeoPositionInfoSource*(QObject* parent)>;

    static CLAuthorizationStatus authorizationStatus();
    static bool locationServicesEnabled();
    // Whether a position source can be made: the configured NMEA log ("NMEASource") when
    // one is configured, else a system source of Qt Positioning.
    static bool hasPositionSource();
    // A new source owned by the parent, or nullptr when there is none.
    static QGeoPositionInfoSource* createSource(QObject* parent);
    // Milliseconds a manager waits for the first fix before it reports a failure.
    static int fixTimeout();

    // Tests: the sources to use instead of the platform's (an empty function restores them);
    // a factory that returns nullptr stands for a device without any source.
    static void setSourceFactoryForTesting(SourceFactory factory);
    // Tests: what the user answers when asked (AuthorizedWhenInUse unless set).
    static void setUserAnswerForTesting(CLAuthorizationStatus answer);
    // Tests: the user changes the permission in the settings now; every manager is told.
    static void setAuthorizationStatusForTesting(CLAuthorizationStatus status);
    static void setFixTimeoutForTesting(int milliseconds);
    // Tests: whether the device has a compass, in place of the sensors' answer (nothing
    // restores it).
    static void setHeadingAvailableForTesting(std::optional<bool> available);
    static std::optional<bool> headingAvailableForTesting();
    // Tests: a compass reading now, handed to every manager that is updating headings (as
    // the compass would, but at once); managers that are not updating get nothing.
    static void deliverHeadingForTesting(const CLHeading& heading);
    // Tests: back to a fresh process (nothing asked yet, platform sources, default timeout).
    static void resetForTesting();

private:
    friend class CLLocationManager;
    static void add(CLLocationManager* manager);
    static void remove(CLLocationManager* manager);
    static void requestWhenInUse();
    static void accessRefused();
    // answerNow: the permission answer itself, which managers tell their delegates at once.
    static void notifyManagers(bool answerNow = false);
};

}  // namespace kestrova
