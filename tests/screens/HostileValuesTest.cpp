// Values no real answer holds still read as text the cards can show.
#include <gtest/gtest.h>

#include <limits>

#include "Screens/Forecast/Cells/WeatherTableViewCell.h"
#include "Screens/Forecast/PresentationRow.h"
#include "Screens/Forecast/WeatherCellPresentation.h"

using namespace kestrova;

namespace {

// A temperature no whole number can hold reads as a dash, through the one rounding helper.
TEST(HostileValues, HugeTemperaturesInTheRowCardReadAsADash) {
    WeatherCellPresentation header;
    header.locationName = QStringLiteral("Riyadh");
    header.temp = 1e20f;
    header.tempMin = -1e20f;
    header.tempMax = std::numeric_limits<float>::infinity();
    header.description = QStringLiteral("clear sky");
    // The header card's own texts of the record.
    const QString text = WeatherTableViewCell::placeText(header.locationName) + QLatin1Char(' ') +
                         WeatherTableViewCell::temperatureText(header.temp) + QLatin1Char(' ') +
                         WeatherTableViewCell::minMaxText(header.tempMin, header.tempMax);
    EXPECT_FALSE(text.contains(QStringLiteral("9223372036854775")));
    EXPECT_TRUE(text.contains(QStringLiteral("-°")));
    EXPECT_TRUE(text.contains(QStringLiteral("Riyadh")));
}

}  // namespace
