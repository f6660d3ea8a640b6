#pragma once

#include <functional>
#include <optional>

#include "Data/Error.h"
#include "Data/WeatherModel.h"
#include "Platform/Location/Location.h"
#include "Platform/Weather/WeatherService.h"

namespace kestrova {

// Asks the on-device weather service for one position and maps its answer into the
// application's model (no prayer times, no air quality).
class WeatherKitHelper {
public:
    using Completion = std::function<void(bool, std::optional<Error>, std::optional<WeatherModel>)>;

    explicit WeatherKitHelper(WeatherKit::WeatherService service) : weatherService(service) {}

    const WeatherKit::WeatherService weatherService;

    // Waits for the service's answer (call it off the main thread), then calls the
    // completion exactly once: (true, none, model), or (true, the error, none) when the
    // request threw.
    void fetchWeather(const CLLocation& location, const Completion& completion) const;

    // The mapping on its own: every time shifted by deviceOffset seconds; an hour enters
    // the hourly list while it is not yet over at presentEpoch (both unshifted);
    // temperatures in degrees Celsius and wind speed in metres per second, as on the web path.
    static WeatherModel map(const WeatherKit::Weather& weather, qint64 deviceOffset, qint64 presentEpoch,
                            bool log = true);
};

}  // namespace kestrova
