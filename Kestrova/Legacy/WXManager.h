#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <memory>
#include <optional>

#include "Legacy/WXClient.h"
#include "Legacy/WXCondition.h"
#include "Platform/Location/LocationManager.h"

namespace kestrova {

// A location follower of the older screen that nothing in the program uses: it keeps the
// first accurate fix after the one that comes first.
class WXManager : public QObject, public CLLocationManagerDelegate {
    Q_OBJECT
public:
    // The one shared instance, made on first use (main thread).
    static WXManager& sharedManager();

    explicit WXManager(QObject* parent = nullptr);
    ~WXManager() override;

    std::shared_ptr<WXCondition> currentCondition;
    std::optional<CLLocation> currentLocation;
    QVariantList hourlyForecast;
    QVariantList dailyForecast;
    QPointer<CLLocationManager> locationManager;
    bool isFirstUpdate = false;
    std::unique_ptr<WXClient> client;

    void findCurrentLocation();
    void locationManagerDidUpdateLocations(CLLocationManager& manager,
                                           const QList<CLLocation>& locations) override;
};

}  // namespace kestrova
