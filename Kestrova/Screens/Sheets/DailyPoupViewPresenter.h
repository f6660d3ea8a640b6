#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "Data/DailyWeather.h"
#include "Screens/Forecast/DailyWeatherTableViewCellPresentation.h"

namespace kestrova {

// Turns one forecast day into the day sheet's sections: Weather, Precipitation, Wind and
// Earth, each a title, a main block and at most four detail items. Values the day lacks
// leave their item out (or their part of the main block empty).
class DailyPoupViewPresenter {
public:
    QList<DailyWeatherTableViewCellPresentation> rows;

    void addWeatherSection(const DailyWeather& day);
    void addPrecipitationSection(const DailyWeather& day);
    void addWindSection(const DailyWeather& day);
    void addEarthSection(const DailyWeather& day);

    // Number texts of the sections, in single precision. Nothing for a value that is not a
    // finite number, so that its item is left out instead of showing "nan".
    // The shortest text that reads back as the same float, always with a decimal point:
    // 65 -> "65.0", 0.25 -> "0.25".
    static std::optional<QString> plainText(float value);
    // Rounded (halves away from zero) to two or one decimals, then as plain text:
    // 1.256 -> "1.26", 5.26 -> "5.3", 2 -> "2.0".
    static std::optional<QString> twoDecimalText(float value);
    static std::optional<QString> oneDecimalText(float value);
    // Truncated toward zero: 21.9 -> "21", -3.7 -> "-3".
    static std::optional<QString> wholeNumberText(float value);
    // A fraction as a percentage, its decimal digits moved two places rather than multiplied
    // in floats, so what the service sent as 15 reads "15.0", not "15.000001": 0.65 -> "65.0",
    // 0.655 -> "65.5". wholePercentText truncates toward zero: 0.53 -> "53", 0.575 -> "57".
    static std::optional<QString> percentText(float fraction);
    static std::optional<QString> wholePercentText(float fraction);
};

}  // namespace kestrova
