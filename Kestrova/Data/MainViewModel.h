#pragma once

#include <QObject>
#include <functional>
#include <optional>

#include "Data/Error.h"
#include "Data/NetworkHelper.h"
#include "Data/WeatherModel.h"
#include "Platform/Location/Location.h"

namespace kestrova {

// Turns one position into one whole WeatherModel: the web fetch chain with the configured
// key, the same chain with the weather retry key, then the on-device weather service.
class MainViewModel : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(bool, std::optional<Error>, std::optional<WeatherModel>)>;

    explicit MainViewModel(QObject* parent = nullptr);

    const NetworkHelper webManager;
    // The model last stored; written and read on the main thread only.
    WeatherModel weather;
    std::optional<CLLocationCoordinate2D> lastLocation;

    // Main thread; returns at once. The completion is called exactly once, never on the
    // main thread; a model that came is stored in `weather` (posted to the main thread)
    // before it is called.
    void getCurrentWeather(const CLLocation& location, Completion completion);

    // The key part of the weather retry key (info key "WeatherRetryKey"): "APPID=<id>".
    static QString retryKeyPart();

private:
    struct Refresh;
    struct Attempt;
    // The steps hold no pointer to the view model but a guarded one, so a refresh may
    // outlive it and still complete.
    static void runChain(std::shared_ptr<Refresh> refresh, const QString& keyPart,
                         std::function<void(bool, std::optional<Error>, std::optional<WeatherModel>)> done);
    static void onFirstAttempt(std::shared_ptr<Refresh> refresh, bool success, std::optional<Error> error,
                               std::optional<WeatherModel> model);
    static void onSecondAttempt(std::shared_ptr<Refresh> refresh, bool success, std::optional<Error> error,
                                std::optional<WeatherModel> model);
    static void fetchWithWeatherKit(std::shared_ptr<Refresh> refresh);
    static void onThirdAttempt(const std::shared_ptr<Refresh>& refresh, bool success,
                               std::optional<Error> error, std::optional<WeatherModel> model);
    static void store(const std::shared_ptr<Refresh>& refresh, const WeatherModel& model);
};

}  // namespace kestrova
