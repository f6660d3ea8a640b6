/*
 * Follows the device location for the shared instance: the constructor asks for when-in-use
 * permission and becomes the delegate, findCurrentLocation arms the skip of the first batch and
 * starts updates, and the callback keeps the first later usable fix.
 */
#include "Legacy/WXManager.h"

#include <QCoreApplication>

namespace kestrova {

WXManager& WXManager::sharedManager() {
    // Made once, also against concurrent first calls; it belongs to the application.
    static WXManager* shared = new WXManager(QCoreApplication::instance());
    return *shared;
}

WXManager::WXManager(QObject* parent)
    : QObject(parent), locationManager(new CLLocationManager(this)), client(std::make_unique<WXClient>()) {
    locationManager->setDelegate(this);
    locationManager->requestWhenInUseAuthorization();
}

WXManager::~WXManager() {
    // Detached so the manager, deleted later as a child of this object, cannot call back here.
    if (locationManager) locationManager->setDelegate(nullptr);
}

void WXManager::findCurrentLocation() {
    isFirstUpdate = true;
    if (locationManager) locationManager->startUpdatingLocation();
}

void WXManager::locationManagerDidUpdateLocations(CLLocationManager& manager,
                                                  const QList<CLLocation>& locations) {
    // The first batch is often a cached, stale fix.
    if (isFirstUpdate) {
        isFirstUpdate = false;
        return;
    }
    if (locations.isEmpty()) return;
    const CLLocation& location = locations.last();
    // A fix without positive accuracy is ignored, and updates keep running for the next batch.
    if (location.horizontalAccuracy() > 0) {
        currentLocation = location;
        manager.stopUpdatingLocation();
    }
}

}  // namespace kestrova
