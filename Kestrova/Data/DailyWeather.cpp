/*
 * Builds forecast days from "forecast/daily" JSON: one element per day, times shifted by the
 * place's offset, and percentages turned into fractions.
 */
#include "Data/DailyWeather.h"

namespace kestrova {

DailyWeather::DailyWeather(const std::optional<JSON>& json, qint64 offset) {
    // An absent element leaves every field absent.
    if (!json) return;
    const JSON& day = *json;
    dt = shiftedTime(day["dt"], offset);
    const JSON temperatures = day["temp"];
    temp = temperatures["day"].floatValue();
    tempMax = temperatures["max"].floatValue();
    tempMin = temperatures["min"].floatValue();
    sunriseTime = shiftedTime(day["sunrise"], offset);
    sunsetTime = shiftedTime(day["sunset"], offset);
    precipProbability = day["pop"].floatValue();
    // The service sends percentages; the model keeps fractions, 0 when the member is missing.
    humidity = day["humidity"].floatValue().value_or(0.0f) / 100.0f;
    pressure = day["pressure"].floatValue();
    windSpeed = day["speed"].floatValue();
    windGust = day["gust"].floatValue();
    windBearing = day["deg"].int64Value();
    const JSON feelsLike = day["feels_like"];
    // The night feels-like value serves as the minimum and the day value as the maximum.
    apparentTemperatureMin = feelsLike["night"].floatValue();
    apparentTemperatureMax = feelsLike["day"].floatValue();
    cloudCover = day["clouds"].floatValue().value_or(0.0f) / 100.0f;
    weather = WeatherDetails::firstOf(day);
}

QList<DailyWeather> DailyWeather::listOf(const JSON& answer, qint64 offset) {
    QList<DailyWeather> days;
    // A missing "list" gives no days; a longer one is cut to maxDays.
    for (const JSON& item : answer["list"].arrayValue(maxDays).value_or(QList<JSON>()))
        days.append(DailyWeather(std::optional<JSON>(item), offset));
    return days;
}

}  // namespace kestrova
