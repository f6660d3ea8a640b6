#include "Data/CurrentWeather.h"

namespace kestrova {

CurrentWeather::CurrentWeather(const JSON& json) {
    timeZoneOffset = json["timezone"].int64Value().value_or(0);
    dt = shiftedTime(json["dt"], timeZoneOffset);
    const JSON sys = json["sys"];
    sunrise = shiftedTime(sys["sunrise"], timeZoneOffset);
    sunset = shiftedTime(sys["sunset"], timeZoneOffset);
    const JSON mainMember = json["main"];
    temp = finiteFloat(mainMember["temp"]);
    feels_like = finiteFloat(mainMember["feels_like"]);
    const JSON wind = json["wind"];
    wind_speed = finiteFloat(wind["speed"]);
    wind_deg = wind["deg"].int64Value();
    cityName = json["name"].stringValue();
    tempMax = finiteFloat(mainMember["temp_max"]);
    tempMin = finiteFloat(mainMember["temp_min"]);
    weather = WeatherDetails::firstOf(json);
}

}  // namespace kestrova
