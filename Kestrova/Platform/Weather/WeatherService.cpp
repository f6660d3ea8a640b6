/*
 * Converts measurement units, names precipitation kinds, and answers weather requests through a
 * provider that only a test installs. Each conversion goes through one base unit per kind: Celsius
 * for temperatures, metres per second for speeds. The provider is shared by the whole process
 * behind one mutex. isAvailable reports whether a provider is set; weather copies it and calls it,
 * and throws WeatherError when none is set.
 */
#include "Platform/Weather/WeatherService.h"

#include <QMutex>

namespace kestrova::WeatherKit {

namespace {

// Guards testProvider; every read and write of it below takes this lock.
QMutex providerMutex;
WeatherService::Provider testProvider;

bool isTemperature(Unit u) { return u == Unit::Celsius || u == Unit::Fahrenheit || u == Unit::Kelvin; }
bool isSpeed(Unit u) {
    return u == Unit::MetersPerSecond || u == Unit::KilometersPerHour || u == Unit::MilesPerHour;
}

// Celsius, metres per second and Degrees fall to the default and keep their number. For example,
// 68 °F gives (68 - 32) * 5 / 9 = 20.
double toBase(double v, Unit u) {  // Celsius or metres per second
    switch (u) {
        case Unit::Fahrenheit:
            return (v - 32) * 5 / 9;
        case Unit::Kelvin:
            return v - 273.15;
        case Unit::KilometersPerHour:
            return v / 3.6;
        case Unit::MilesPerHour:
            return v * 0.44704;
        default:
            return v;
    }
}

// The inverse of toBase: 20 °C to Fahrenheit gives 20 * 9 / 5 + 32 = 68, and 10 m/s to kilometres
// per hour gives 36.
double fromBase(double v, Unit u) {
    switch (u) {
        case Unit::Fahrenheit:
            return v * 9 / 5 + 32;
        case Unit::Kelvin:
            return v + 273.15;
        case Unit::KilometersPerHour:
            return v * 3.6;
        case Unit::MilesPerHour:
            return v / 0.44704;
        default:
            return v;
    }
}

}  // namespace

double Measurement::valueIn(Unit target) const {
    if (target == unit) return value;
    const bool sameKind =
        (isTemperature(unit) && isTemperature(target)) || (isSpeed(unit) && isSpeed(target));
    // Degrees, or a temperature asked for in a speed unit, has no conversion and keeps its number.
    if (!sameKind) return value;
    return fromBase(toBase(value, unit), target);
}

QString descriptionOf(Precipitation kind) {
    switch (kind) {
        case Precipitation::None:
            return QStringLiteral("No Precipitation");
        case Precipitation::Hail:
            return QStringLiteral("Hail");
        case Precipitation::Mixed:
            return QStringLiteral("Mixed");
        case Precipitation::Rain:
            return QStringLiteral("Rain");
        case Precipitation::Sleet:
            return QStringLiteral("Sleet");
        case Precipitation::Snow:
            return QStringLiteral("Snow");
    }
    // Only a value outside the enumerators reaches this line, and it gives an empty text.
    return {};
}

bool WeatherService::isAvailable() {
    QMutexLocker lock(&providerMutex);
    return bool(testProvider);
}

void WeatherService::setProviderForTesting(Provider provider) {
    QMutexLocker lock(&providerMutex);
    testProvider = std::move(provider);
}

Weather WeatherService::weather(const CLLocation& location) const {
    Provider provider;
    {
        QMutexLocker lock(&providerMutex);
        // The provider is copied under the lock and called outside it. A slow provider therefore
        // does not hold the mutex, and a provider that calls setProviderForTesting does not block
        // on the non-recursive QMutex.
        provider = testProvider;
    }
    if (!provider)
        throw WeatherError(QStringLiteral("The on-device weather service is not available on this system."));
    return provider(location);
}

}  // namespace kestrova::WeatherKit
