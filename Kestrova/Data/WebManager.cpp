#include "Data/WebManager.h"

namespace kestrova {

WebManager::WebManager(QObject* parent) : QObject(parent) {}

WebManager::~WebManager() {
    if (manager) manager->setDelegate(nullptr);
}

void WebManager::startUpdating() {
    if (manager) {
        // Released: it must report nothing more, also of what it has already queued. It
        // goes later because this may run inside one of its own reports.
        CLLocationManager* old = manager;
        old->setDelegate(nullptr);
        old->stopUpdatingLocation();
        old->deleteLater();
    }
    manager = new CLLocationManager(this);
    manager->setDelegate(this);
    manager->requestWhenInUseAuthorization();
    manager->startUpdatingLocation();
}

void WebManager::locationManagerDidUpdateLocations(CLLocationManager& from,
                                                   const QList<CLLocation>& locations) {
    if (locations.isEmpty()) return;
    location = locations.last();
    from.stopUpdatingLocation();
    if (WebManagerDelegate* d = delegate()) d->locationUpdated();
}

void WebManager::locationManagerDidFailWithError(CLLocationManager& from, const CLError& error) {
    Q_UNUSED(error);
    // A refusal is reported through the authorization change instead.
    if (!isAuthorized(from.authorizationStatus())) return;
    if (WebManagerDelegate* d = delegate()) d->locationNotAvailable();
}

void WebManager::locationManagerDidChangeAuthorization(CLLocationManager& from) {
    if (from.authorizationStatus() != CLAuthorizationStatus::Denied) return;
    if (WebManagerDelegate* d = delegate()) d->locationNotAvailable();
}

}  // namespace kestrova
