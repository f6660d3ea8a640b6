#include "Data/HourlyWeather.h"

namespace kestrova {

HourlyWeather::HourlyWeather(const std::optional<JSON>& json, qint64 offset) {
    if (!json) return;
    dt = shiftedTime((*json)["dt"], offset);
    temp = (*json)["main"]["temp"].floatValue();
    weather = WeatherDetails::firstOf(*json);
}

}  // namespace kestrova
