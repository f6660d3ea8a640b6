#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

#include "Platform/Foundation/DateTime.h"
#include "Platform/Location/Location.h"

// The on-device weather service and its answer types, shaped like the platform's. Linux
// has no such service: it reports itself unavailable unless a test gives it answers.
namespace kestrova::WeatherKit {

enum class Unit { Celsius, Fahrenheit, Kelvin, MetersPerSecond, KilometersPerHour, MilesPerHour, Degrees };

// A value with its unit.
struct Measurement {
    double value = 0;
    Unit unit = Unit::Celsius;

    // The value in another unit of the same kind (temperatures with temperatures,
    // speeds with speeds); a unit of another kind gives the value unchanged.
    double valueIn(Unit target) const;
};

struct WeatherCondition {
    QString description;  // "Clear", "Mostly Cloudy", "Rain", ...
};

enum class Precipitation { None, Hail, Mixed, Rain, Sleet, Snow };
QString descriptionOf(Precipitation kind);

struct Wind {
    Measurement speed{0, Unit::KilometersPerHour};
    Measurement direction{0, Unit::Degrees};
};

struct CurrentWeather {
    Date date;
    Measurement temperature;
    Measurement apparentTemperature;
    Wind wind;
    WeatherCondition condition;
    QString symbolName;
};

struct HourWeather {
    Date date;
    Measurement temperature;
    WeatherCondition condition;
    QString symbolName;
};

struct SunEvents {
    std::optional<Date> sunrise;
    std::optional<Date> sunset;
};

struct DayWeather {
    Date date;
    Measurement highTemperature;
    Measurement lowTemperature;
    WeatherCondition condition;
    QString symbolName;
    SunEvents sun;
    double precipitationChance = 0;  // 0...1
    Precipitation precipitation = Precipitation::None;
};

struct Weather {
    CurrentWeather currentWeather;
    QList<HourWeather> hourlyForecast;
    QList<DayWeather> dailyForecast;
};

// What a failed request throws.
class WeatherError : public std::runtime_error {
public:
    explicit WeatherError(const QString& description)
        : std::runtime_error(description.toStdString()), text(description) {}
    QString localizedDescription() const { return text; }

private:
    QString text;
};

class WeatherService {
public:
    // Answers a request in place of the platform (tests); may throw WeatherError.
    using Provider = std::function<Weather(const CLLocation&)>;

    // Whether the platform has the service (false on Linux unless a provider is set).
    static bool isAvailable();
    static void setProviderForTesting(Provider provider);  // nullptr: unavailable again

    // All data sets for the position in one request. Blocks the calling thread (call it
    // off the main thread); throws WeatherError when the service cannot answer.
    Weather weather(const CLLocation& location) const;
};

}  // namespace kestrova::WeatherKit
