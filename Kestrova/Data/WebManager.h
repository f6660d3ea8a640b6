#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <memory>
#include <optional>

#include "Platform/Foundation/WeakDelegate.h"
#include "Platform/Location/Location.h"
#include "Platform/Location/LocationManager.h"

namespace kestrova {

class URLSession;
class WXCondition;

// What the location provider tells the screen that owns it. The first four carry the
// older request chain's weather (the forecast screen leaves them empty).
class WebManagerDelegate {
public:
    virtual ~WebManagerDelegate() = default;
    virtual void updateWConditionWithNewCondition(const std::shared_ptr<WXCondition>& condition) = 0;
    virtual void updateHConditionWithNewCondition(const QVariantList& conditions) = 0;
    virtual void updateDConditionWithNewCondition(const QVariantList& conditions) = 0;
    virtual void updateOneCallWeather(const std::shared_ptr<WXCondition>& condition) = 0;
    // No position can be had (the fix failed while allowed, or permission was refused).
    virtual void locationNotAvailable() = 0;
    // currentLocation() holds a new fix.
    virtual void locationUpdated() = 0;
};

// The location provider: one fix on request, told to the delegate, and the position the
// rest of the application treats as current (callers put a chosen city's position here).
// Main thread only.
class WebManager : public QObject, public CLLocationManagerDelegate {
    Q_OBJECT
public:
    explicit WebManager(QObject* parent = nullptr);
    ~WebManager() override;

    // Held weakly.
    WebManagerDelegate* delegate() const { return weakDelegate.get(); }
    void setDelegate(WebManagerDelegate* delegate) { weakDelegate.set(delegate); }

    // The older request chain's session; the forecast screen clears it before it asks for
    // the device's position again.
    std::shared_ptr<URLSession> session() const { return urlSession; }
    void setSession(std::shared_ptr<URLSession> newSession) { urlSession = std::move(newSession); }

    CLLocationManager* locationManager() const { return manager; }
    const std::optional<CLLocation>& currentLocation() const { return location; }
    void setCurrentLocation(std::optional<CLLocation> newLocation) { location = std::move(newLocation); }

    // Filled by the older request chain.
    std::shared_ptr<WXCondition> currentCondition() const { return condition; }
    QVariantList hourlyForecast() const { return hourly; }
    QVariantList dailyForecast() const { return daily; }

    // The older request chain of the legacy screen (defined in Legacy/), at currentLocation:
    // current weather, then the 3-hour forecast, then the daily forecast. Each answer is
    // stored and told to the delegate on the main thread before the next request starts;
    // a failed step ends the chain silently. The one-call request stands alone.
    void getWCondition();
    void getHourlyCondition();
    void getDailyCondition();
    void getOneCallCondition();

    // Asks for one fix with a new location manager (the earlier one reports nothing more);
    // the answer comes later as locationUpdated or locationNotAvailable.
    void startUpdating();

    void locationManagerDidUpdateLocations(CLLocationManager& manager,
                                           const QList<CLLocation>& locations) override;
    void locationManagerDidFailWithError(CLLocationManager& manager, const CLError& error) override;
    void locationManagerDidChangeAuthorization(CLLocationManager& manager) override;

private:
    enum class LegacyRequest { Current, Hourly, Daily, OneCall };
    void sendLegacyRequest(LegacyRequest request);

    WeakDelegate<WebManagerDelegate> weakDelegate;
    std::shared_ptr<URLSession> urlSession;
    QPointer<CLLocationManager> manager;
    std::optional<CLLocation> location;
    std::shared_ptr<WXCondition> condition;
    QVariantList hourly;
    QVariantList daily;
};

}  // namespace kestrova
