/*
 * Fills the current conditions from the "weather" JSON answer; each member comes from its nested
 * object, and a missing one stays absent.
 */
#include "Data/CurrentWeather.h"

namespace kestrova {

CurrentWeather::CurrentWeather(const JSON& json) {
    // Read first because dt, sunrise and sunset are shifted by it; a missing offset leaves the
    // times unshifted.
    timeZoneOffset = json["timezone"].int64Value().value_or(0);
    dt = shiftedTime(json["dt"], timeZoneOffset);
    const JSON sys = json["sys"];
    sunrise = shiftedTime(sys["sunrise"], timeZoneOffset);
    sunset = shiftedTime(sys["sunset"], timeZoneOffset);
    const JSON mainMember = json["main"];
    temp = mainMember["temp"].floatValue();
    feels_like = mainMember["feels_like"].floatValue();
    const JSON wind = json["wind"];
    wind_speed = wind["speed"].floatValue();
    wind_deg = wind["deg"].int64Value();
    cityName = json["name"].stringValue();
    tempMax = mainMember["temp_max"].floatValue();
    tempMin = mainMember["temp_min"].floatValue();
    weather = WeatherDetails::firstOf(json);
}

}  // namespace kestrova
