#include "Data/DailyWeather.h"

namespace kestrova {

DailyWeather::DailyWeather(const std::optional<JSON>& json, qint64 offset) {
    if (!json) return;
    const JSON& day = *json;
    dt = shiftedTime(day["dt"], offset);
    const JSON temperatures = day["temp"];
    temp = finiteFloat(temperatures["day"]);
    tempMax = finiteFloat(temperatures["max"]);
    tempMin = finiteFloat(temperatures["min"]);
    sunriseTime = shiftedTime(day["sunrise"], offset);
    sunsetTime = shiftedTime(day["sunset"], offset);
    precipProbability = finiteFloat(day["pop"]);
    // The service sends percentages; the model keeps fractions, 0 when the member is missing.
    humidity = finiteFloat(day["humidity"]).value_or(0.0f) / 100.0f;
    pressure = finiteFloat(day["pressure"]);
    windSpeed = finiteFloat(day["speed"]);
    windGust = finiteFloat(day["gust"]);
    windBearing = day["deg"].int64Value();
    const JSON feelsLike = day["feels_like"];
    apparentTemperatureMin = finiteFloat(feelsLike["night"]);
    apparentTemperatureMax = finiteFloat(feelsLike["day"]);
    cloudCover = finiteFloat(day["clouds"]).value_or(0.0f) / 100.0f;
    weather = WeatherDetails::firstOf(day);
}

}  // namespace kestrova
