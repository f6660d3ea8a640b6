/*
 * Builds the 3-hour forecast steps from a "forecast" answer. Each element's time is shifted by the
 * place's offset, and its temperature and first weather condition are read.
 */
#include "Data/HourlyWeather.h"

namespace kestrova {

HourlyWeather::HourlyWeather(const std::optional<JSON>& json, qint64 offset) {
    if (!json) return;
    dt = shiftedTime((*json)["dt"], offset);
    temp = (*json)["main"]["temp"].floatValue();
    weather = WeatherDetails::firstOf(*json);
}

QList<HourlyWeather> HourlyWeather::listOf(const JSON& answer, qint64 offset) {
    QList<HourlyWeather> steps;
    for (const JSON& item : answer["list"].arrayValue(maxSteps).value_or(QList<JSON>()))
        steps.append(HourlyWeather(std::optional<JSON>(item), offset));
    return steps;
}

}  // namespace kestrova
