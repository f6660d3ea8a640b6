/*
 * Fetches weather for a location from the on-device weather service and reshapes it into the
 * WeatherModel that the web answers fill. fetchWeather reports a failure through the completion
 * with domain "WeatherKit", code 1 for a WeatherError and 0 for another std::exception; on success
 * it passes map's result. map adds one offset to every time and gives temperatures as float
 * Celsius. It leaves a field absent wherever a number is not finite or does not fit.
 */
#include "Data/WeatherKitHelper.h"

#include <QDateTime>
#include <cmath>

#include "Data/Logging.h"
#include "Platform/Foundation/DateTime.h"

namespace kestrova {

namespace {

using namespace WeatherKit;

std::optional<qint64> wholeNumber(double value) {
    const double t = std::trunc(value);
    // 2^63 is excluded because it is one past the largest qint64, while -2^63 itself fits; NaN and
    // infinities fail isfinite.
    if (!std::isfinite(t) || t < -9223372036854775808.0 || t >= 9223372036854775808.0) return std::nullopt;
    return qint64(t);
}

std::optional<qint64> epochOf(const Date& date) { return wholeNumber(date.timeIntervalSince1970); }

std::optional<qint64> shifted(const std::optional<qint64>& epoch, qint64 offset) {
    qint64 out = 0;
    if (!epoch || __builtin_add_overflow(*epoch, offset, &out)) return std::nullopt;
    return out;
}

// A missing sun event counts as 0; an unusable one leaves the field absent.
std::optional<qint64> shiftedOrZero(const std::optional<Date>& date, qint64 offset) {
    if (!date) return 0;
    return shifted(epochOf(*date), offset);
}

std::optional<float> single(double value) {
    const float f = float(value);
    // A value whose float form is not finite, such as NaN, leaves the field absent.
    if (!std::isfinite(f)) return std::nullopt;
    return f;
}

std::optional<float> celsius(const Measurement& m) { return single(m.valueIn(Unit::Celsius)); }

WeatherDetails conditionBlock(const WeatherCondition& condition, const QString& symbolName) {
    WeatherDetails details;
    details.description = condition.description;
    details.icon = symbolName;
    return details;
}

QString dateText(const Date& date) {
    // A date beyond what a clock can show is written as its number: converting it would overflow.
    const double ms = date.timeIntervalSince1970 * 1000;
    if (!std::isfinite(ms) || std::fabs(ms) > 1e17) return QString::number(date.timeIntervalSince1970);
    return QDateTime::fromMSecsSinceEpoch(qint64(ms), Qt::UTC).toString(Qt::ISODate);
}

}  // namespace

void WeatherKitHelper::fetchWeather(const CLLocation& location, const Completion& completion) const {
    std::optional<Weather> answer;
    try {
        answer = weatherService.weather(location);
    } catch (const WeatherError& error) {
        qCDebug(lcNetwork).noquote() << error.localizedDescription();
        // The first completion argument is true on every path, failure or success.
        completion(true, Error{QStringLiteral("WeatherKit"), 1, error.localizedDescription()}, std::nullopt);
        return;
    } catch (const std::exception& error) {
        const QString text = QString::fromUtf8(error.what());
        qCDebug(lcNetwork).noquote() << text;
        completion(true, Error{QStringLiteral("WeatherKit"), 0, text}, std::nullopt);
        return;
    }
    const Date now = Date::now();
    // The device zone's offset at this moment is added to every time in the model, forecast days
    // included.
    const qint64 offset = TimeZone::current().secondsFromGMT(now);
    // presentEpoch is now, truncated to whole seconds and unshifted, for the hourly filter.
    completion(true, std::nullopt, map(*answer, offset, qint64(std::trunc(now.timeIntervalSince1970))));
}

WeatherModel WeatherKitHelper::map(const Weather& weather, qint64 offset, qint64 presentEpoch, bool log) {
    WeatherModel model;
    kestrova::CurrentWeather current;
    const WeatherKit::CurrentWeather& now = weather.currentWeather;
    if (log) qCDebug(lcNetwork).noquote() << dateText(now.date);

    const DayWeather* firstDay = weather.dailyForecast.isEmpty() ? nullptr : &weather.dailyForecast.first();
    // timeZoneOffset stays 0 while dt, sunrise and sunset already carry the offset.
    current.timeZoneOffset = 0;
    current.dt = shifted(epochOf(now.date), offset);
    // Without a daily forecast, sunrise, sunset, tempMin and tempMax all become a present 0.
    current.sunrise = firstDay ? shiftedOrZero(firstDay->sun.sunrise, offset) : std::optional<qint64>(0);
    current.sunset = firstDay ? shiftedOrZero(firstDay->sun.sunset, offset) : std::optional<qint64>(0);
    current.temp = celsius(now.temperature);
    current.feels_like = celsius(now.apparentTemperature);
    current.wind_speed = single(now.wind.speed.valueIn(Unit::MetersPerSecond));
    current.wind_deg = wholeNumber(now.wind.direction.value);
    current.tempMin = firstDay ? celsius(firstDay->lowTemperature) : std::optional<float>(0);
    current.tempMax = firstDay ? celsius(firstDay->highTemperature) : std::optional<float>(0);
    current.weather = conditionBlock(now.condition, now.symbolName);
    model.current = current;

    for (const HourWeather& hour : weather.hourlyForecast) {
        HourlyWeather item;
        // The unshifted epoch is kept for the filter below. With presentEpoch 10000, an hour at
        // 6400 is dropped and one at 6401 is kept. An hour whose time or shifted time does not fit
        // is dropped too.
        const std::optional<qint64> epoch = epochOf(hour.date);
        item.dt = shifted(epoch, offset);
        item.temp = celsius(hour.temperature);
        item.weather = conditionBlock(hour.condition, hour.symbolName);
        if (log)
            qCDebug(lcNetwork).noquote()
                << presentEpoch << (item.dt ? QString::number(*item.dt) : QStringLiteral("-"));
        // Like with like: the hour under way and the ones after it, whatever the device's zone.
        if (!item.dt || *epoch <= presentEpoch - 3600) continue;
        if (log) qCDebug(lcNetwork).noquote() << "hourly : " + dateText(hour.date);
        model.hourly.append(item);
    }

    for (const DayWeather& day : weather.dailyForecast) {
        // The same bound as the web answer's, for the same readers.
        if (model.daily.size() == DailyWeather::maxDays) break;
        DailyWeather item;
        item.dt = shifted(epochOf(day.date), offset);
        // A day's temp is its high temperature, so temp and tempMax are always equal.
        item.temp = celsius(day.highTemperature);
        item.tempMax = item.temp;
        item.tempMin = celsius(day.lowTemperature);
        item.weather = conditionBlock(day.condition, day.symbolName);
        item.sunriseTime = shiftedOrZero(day.sun.sunrise, offset);
        item.sunsetTime = shiftedOrZero(day.sun.sunset, offset);
        // precipitationChance goes through the same float check as the temperatures.
        item.precipProbability = single(day.precipitationChance);
        item.precipType = descriptionOf(day.precipitation);
        if (log) qCDebug(lcNetwork).noquote() << "daily : " + dateText(day.date);
        model.daily.append(item);
    }
    return model;
}

}  // namespace kestrova
