#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <optional>

#include "Platform/Location/Location.h"

class QCompass;
class QGeoPositionInfo;
class QGeoPositionInfoSource;

namespace kestrova {

class CLLocationManager;

enum class CLAuthorizationStatus {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    AuthorizedAlways = 3,
    AuthorizedWhenInUse = 4,
};

inline bool isAuthorized(CLAuthorizationStatus status) {
    return status == CLAuthorizationStatus::AuthorizedAlways ||
           status == CLAuthorizationStatus::AuthorizedWhenInUse;
}

// Why the manager could not deliver.
struct CLError {
    enum Code {
        LocationUnknown = 0,  // no fix could be had right now
        Denied = 1,           // the user (or a setting) refused location
        HeadingFailure = 3,
    };
    static inline const QString domain = QStringLiteral("kCLErrorDomain");
    int code = LocationUnknown;
    QString localizedDescription;
};

// One compass reading, degrees clockwise from north. trueHeading is negative when the
// declination is unknown (always so here); headingAccuracy is negative when the reading is
// not usable.
struct CLHeading {
    double magneticHeading = 0;
    double trueHeading = -1;
    double headingAccuracy = -1;
    QDateTime timestamp;
};

// What a location manager reports. All calls come on the main thread from the event loop.
class CLLocationManagerDelegate {
public:
    virtual ~CLLocationManagerDelegate() = default;
    // One or more fixes, oldest first.
    virtual void locationManagerDidUpdateLocations(CLLocationManager& manager,
                                                   const QList<CLLocation>& locations) {
        Q_UNUSED(manager);
        Q_UNUSED(locations);
    }
    virtual void locationManagerDidFailWithError(CLLocationManager& manager, const CLError& error) {
        Q_UNUSED(manager);
        Q_UNUSED(error);
    }
    // Once after the manager is created (with the status at that time) and after each change.
    virtual void locationManagerDidChangeAuthorization(CLLocationManager& manager) { Q_UNUSED(manager); }
    virtual void locationManagerDidUpdateHeading(CLLocationManager& manager, const CLHeading& heading) {
        Q_UNUSED(manager);
        Q_UNUSED(heading);
    }
};

// Position fixes from the platform's position source (Qt Positioning; a configured NMEA log
// replaces the system source) and compass headings (Qt Sensors). Permission is decided by
// LocationPlatform. Create and use on the main thread.
class CLLocationManager : public QObject {
    Q_OBJECT
public:
    explicit CLLocationManager(QObject* parent = nullptr);
    ~CLLocationManager() override;

    // Held weakly (see WeakDelegate); a cleared delegate is told nothing more, also of
    // reports already on their way.
    CLLocationManagerDelegate* delegate() const;
    void setDelegate(CLLocationManagerDelegate* delegate);

    CLAuthorizationStatus authorizationStatus() const;
    // Asks the user once, when the status is not determined; the answer arrives as
    // locationManagerDidChangeAuthorization.
    void requestWhenInUseAuthorization();

    // Starts delivering fixes. Without permission the delegate gets a Denied failure; while
    // permission is not determined, updates start once it is granted. No fix within
    // LocationPlatform::fixTimeout() gives one LocationUnknown failure (updates go on).
    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdatingLocation() const { return wantsUpdates; }
    // The last fix delivered, if any.
    std::optional<CLLocation> location() const { return lastFix; }

    // Whether the device has a compass (a QCompass sensor backend).
    static bool headingAvailable();
    // Without a compass nothing is ever delivered.
    void startUpdatingHeading();
    void stopUpdatingHeading();
    bool isUpdatingHeading() const { return headingUpdates; }

private:
    friend class LocationPlatform;
    // Reports a new status to the delegate and starts or stops updates for it; false when
    // the status is the one reported last. answerNow: the platform's own (already later)
    // answer to the permission request, told at once together with the fixes the new
    // source has at hand, rather than one turn of the event loop later.
    bool authorizationMayHaveChanged(bool answerNow = false);
    // Queues a status report (every new manager gets one); deliverAuthorization tells it now.
    void reportAuthorization();
    void deliverAuthorization();
    void startSource();
    void stopSource();
    void onPosition(const QGeoPositionInfo& info);
    void onSourceError(int error);
    void flushPending();
    void reportFailure(int code);
    void onCompassReading();
    // Hands a reading to the delegate while heading updates are on.
    void deliverHeading(const CLHeading& heading);

    CLLocationManagerDelegate* rawDelegate = nullptr;
    QPointer<QObject> delegateGuard;
    bool delegateIsObject = false;

    CLAuthorizationStatus reportedStatus = CLAuthorizationStatus::NotDetermined;
    std::optional<CLAuthorizationStatus> deliveredStatus;
    bool wantsUpdates = false;
    bool failureReported = false;
    bool flushScheduled = false;
    bool collectingFirstFixes = false;  // inside the permission answer's source start
    QPointer<QGeoPositionInfoSource> source;
    QList<CLLocation> pending;
    std::optional<CLLocation> lastFix;
    QTimer fixTimer;

    bool headingUpdates = false;
    QPointer<QCompass> compass;
};

}  // namespace kestrova
