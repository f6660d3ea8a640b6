#include "Platform/Location/LocationManager.h"

#include <QCompass>
#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QSensor>
#include <algorithm>
#include <cmath>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Location/LocationPlatform.h"

namespace kestrova {

namespace {

CLLocation toLocation(const QGeoPositionInfo& info) {
    const QGeoCoordinate c = info.coordinate();
    const double accuracy = info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy)
                                ? info.attribute(QGeoPositionInfo::HorizontalAccuracy)
                                : -1.0;
    const QDateTime time = info.timestamp().isValid() ? info.timestamp() : QDateTime::currentDateTimeUtc();
    return CLLocation(CLLocationCoordinate2D{c.latitude(), c.longitude()}, accuracy, time);
}

QString describe(int code) {
    switch (code) {
        case CLError::Denied:
            return QStringLiteral("Location use is not allowed.");
        case CLError::HeadingFailure:
            return QStringLiteral("No heading can be had.");
        default:
            return QStringLiteral("The current location is unknown.");
    }
}

}  // namespace

CLLocationManager::CLLocationManager(QObject* parent) : QObject(parent) {
    fixTimer.setSingleShot(true);
    connect(&fixTimer, &QTimer::timeout, this, [this] { reportFailure(CLError::LocationUnknown); });
    LocationPlatform::add(this);
    reportedStatus = LocationPlatform::authorizationStatus();
    // The platform reports the status once to every new manager, so a delegate set right
    // after creation learns of a refusal without asking.
    reportAuthorization();
}

CLLocationManager::~CLLocationManager() {
    LocationPlatform::remove(this);
    rawDelegate = nullptr;
    stopSource();
    if (compass) compass->stop();
}

CLLocationManagerDelegate* CLLocationManager::delegate() const {
    if (!rawDelegate || (delegateIsObject && delegateGuard.isNull())) return nullptr;
    return rawDelegate;
}

void CLLocationManager::setDelegate(CLLocationManagerDelegate* newDelegate) {
    rawDelegate = newDelegate;
    delegateGuard = dynamic_cast<QObject*>(newDelegate);
    delegateIsObject = !delegateGuard.isNull();
}

CLAuthorizationStatus CLLocationManager::authorizationStatus() const {
    return LocationPlatform::authorizationStatus();
}

void CLLocationManager::requestWhenInUseAuthorization() {
    authorizationMayHaveChanged();
    LocationPlatform::requestWhenInUse();
}

bool CLLocationManager::authorizationMayHaveChanged(bool answerNow) {
    const CLAuthorizationStatus status = LocationPlatform::authorizationStatus();
    if (status == reportedStatus) return false;
    reportedStatus = status;
    QPointer<CLLocationManager> self(this);
    if (answerNow) {
        deliverAuthorization();
        if (!self) return true;  // the delegate let go of this manager
    } else {
        reportAuthorization();
    }
    if (!wantsUpdates) return true;
    if (isAuthorized(status)) {
        // At launch the permission answer comes in the window's first turn of the event loop,
        // the turn that also paints its first frame. A fix the source has at once (a log
        // file, a cached position) goes out in this same turn, so the weather request leaves
        // before that paint instead of after it.
        collectingFirstFixes = answerNow;
        startSource();
        if (!self) return true;
        collectingFirstFixes = false;
        if (answerNow && !pending.isEmpty() && !flushScheduled) flushPending();
    } else if (status != CLAuthorizationStatus::NotDetermined) {
        stopSource();
        reportFailure(CLError::Denied);
    }
    return true;
}

void CLLocationManager::reportAuthorization() {
    QPointer<CLLocationManager> self(this);
    dispatchMain([self] {
        if (self) self->deliverAuthorization();
    });
}

void CLLocationManager::deliverAuthorization() {
    // The delegate reads the status when the report arrives; a report whose status was
    // already told by an earlier one (the status changed again meanwhile, or the permission
    // answer was told at once) is dropped, so each status reaches the delegate once.
    const CLAuthorizationStatus now = LocationPlatform::authorizationStatus();
    if (deliveredStatus && *deliveredStatus == now) return;
    deliveredStatus = now;
    if (CLLocationManagerDelegate* d = delegate()) d->locationManagerDidChangeAuthorization(*this);
}

void CLLocationManager::startUpdatingLocation() {
    const bool wasUpdating = wantsUpdates;
    wantsUpdates = true;
    if (!wasUpdating) failureReported = false;
    if (authorizationMayHaveChanged()) return;  // already started or refused there
    const CLAuthorizationStatus status = LocationPlatform::authorizationStatus();
    if (isAuthorized(status))
        startSource();
    else if (status != CLAuthorizationStatus::NotDetermined)
        reportFailure(CLError::Denied);
    // Not determined: the source starts once the user has answered.
}

void CLLocationManager::stopUpdatingLocation() {
    wantsUpdates = false;
    stopSource();
}

void CLLocationManager::startSource() {
    if (source) return;
    source = LocationPlatform::createSource(this);
    if (!source) {
        reportFailure(CLError::LocationUnknown);
        return;
    }
    connect(source, &QGeoPositionInfoSource::positionUpdated, this, &CLLocationManager::onPosition);
    connect(source, &QGeoPositionInfoSource::errorOccurred, this,
            [this](QGeoPositionInfoSource::Error error) { onSourceError(static_cast<int>(error)); });
    fixTimer.start(LocationPlatform::fixTimeout());
    source->startUpdates();
}

void CLLocationManager::stopSource() {
    fixTimer.stop();
    pending.clear();
    if (!source) return;
    QGeoPositionInfoSource* old = source;
    source = nullptr;
    old->disconnect(this);
    old->stopUpdates();
    // Later: this may run inside one of the source's own signals.
    old->deleteLater();
}

void CLLocationManager::onPosition(const QGeoPositionInfo& info) {
    if (!wantsUpdates || !info.isValid()) return;
    fixTimer.stop();
    failureReported = false;
    pending.append(toLocation(info));
    if (flushScheduled || collectingFirstFixes) return;
    // Fixes that come in the same turn of the event loop go to the delegate as one list.
    flushScheduled = true;
    QPointer<CLLocationManager> self(this);
    dispatchMain([self] {
        if (self) self->flushPending();
    });
}

void CLLocationManager::flushPending() {
    flushScheduled = false;
    if (!wantsUpdates || pending.isEmpty()) {
        pending.clear();
        return;
    }
    const QList<CLLocation> locations = std::exchange(pending, {});
    lastFix = locations.last();
    if (CLLocationManagerDelegate* d = delegate()) d->locationManagerDidUpdateLocations(*this, locations);
}

void CLLocationManager::onSourceError(int error) {
    switch (static_cast<QGeoPositionInfoSource::Error>(error)) {
        case QGeoPositionInfoSource::NoError:
            return;
        case QGeoPositionInfoSource::AccessError:
            LocationPlatform::accessRefused();
            return;
        default:
            reportFailure(CLError::LocationUnknown);
    }
}

void CLLocationManager::reportFailure(int code) {
    // One "unknown" failure per stretch without a fix: sources repeat their timeouts, and
    // each report may send the user somewhere.
    if (code == CLError::LocationUnknown) {
        if (failureReported) return;
        failureReported = true;
    }
    fixTimer.stop();
    QPointer<CLLocationManager> self(this);
    dispatchMain([self, code] {
        if (!self) return;
        if (CLLocationManagerDelegate* d = self->delegate())
            d->locationManagerDidFailWithError(*self, CLError{code, describe(code)});
    });
}

bool CLLocationManager::headingAvailable() {
    if (const std::optional<bool> fixed = LocationPlatform::headingAvailableForTesting()) return *fixed;
    return !QSensor::sensorsForType(QCompass::sensorType).isEmpty();
}

void CLLocationManager::startUpdatingHeading() {
    headingUpdates = true;
    if (!headingAvailable() || LocationPlatform::headingAvailableForTesting()) return;
    if (!compass) {
        compass = new QCompass(this);
        connect(compass, &QCompass::readingChanged, this, &CLLocationManager::onCompassReading);
    }
    compass->start();
}

void CLLocationManager::stopUpdatingHeading() {
    headingUpdates = false;
    if (compass) compass->stop();
}

void CLLocationManager::onCompassReading() {
    if (!headingUpdates || !compass) return;
    const QCompassReading* reading = compass->reading();
    if (!reading) return;
    CLHeading heading;
    const double azimuth = std::fmod(reading->azimuth(), 360.0);
    heading.magneticHeading = azimuth < 0 ? azimuth + 360.0 : azimuth;
    heading.trueHeading = -1;
    // Fully calibrated reads as 0 degrees of doubt, uncalibrated as the widest, 180.
    heading.headingAccuracy =
        (1.0 - std::clamp(static_cast<double>(reading->calibrationLevel()), 0.0, 1.0)) * 180.0;
    heading.timestamp = QDateTime::currentDateTimeUtc();
    deliverHeading(heading);
}

void CLLocationManager::deliverHeading(const CLHeading& heading) {
    if (!headingUpdates) return;
    if (CLLocationManagerDelegate* d = delegate()) d->locationManagerDidUpdateHeading(*this, heading);
}

}  // namespace kestrova
