#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "Data/CurrentWeather.h"
#include "Data/HourlyWeather.h"
#include "Data/PollutionModel.h"
#include "Data/PrayerTimesModel.h"
#include "Data/WeatherModel.h"
#include "Platform/Foundation/DateTime.h"
#include "Screens/Forecast/PresentationRow.h"

namespace kestrova {

// The forecast table's rows, rebuilt from a weather model and the saved cities.
// Main thread only.
class MainViewControllerPresentation {
public:
    QList<PresentationRow> rows;
    std::optional<CurrentWeather> currentCity;
    qint64 daysIndex = 0;
    qint64 prayerIndex = -1;

    // Rebuilds every row and both indexes in the order of the running product variant;
    // an absent model changes nothing. The next-prayer line is the one at Clock::now().
    void update(const std::optional<WeatherModel>& weather, const QList<QVariantMap>& cities);
    // The same with the variant given: prayer strip first, or weather first.
    void update(const std::optional<WeatherModel>& weather, const QList<QVariantMap>& cities,
                bool prayerFirstLayout);
    // Replaces the air-quality row (before the cities row); a model without an index
    // changes nothing.
    void updatePollution(const std::optional<PollutionModel>& model);

    void addWeatherRow(const WeatherModel& model);
    void addSunWindRow(const WeatherModel& model);
    void addHourlyRow(const QList<HourlyWeather>& hourly);
    // timeZone: the place's zone identifier (WeatherModel::timeZone), carried by each item.
    void addPrayerTimesRow(const PrayerTimesModel& prayerTimes, std::optional<qint64> currentDt,
                           const std::optional<QString>& timeZone = std::nullopt);
    void addCitiesRow(const QList<QVariantMap>& cities);

    // The first moment after `after` at which these rows, built again or shown again, could
    // read differently: a prayer strip's time passing (its colour, the header's next prayer)
    // or a new day in the place's or the device's zone. Always later than `after`.
    Date nextChangeAfter(Date after) const;

    // The value text of a concentration: rounded to hundredths (halves away from zero),
    // the shortest decimal that reads back the same, always with a decimal point.
    static QString r2(double value);

private:
    qint64 indexOfPrayerStrip() const;
};

}  // namespace kestrova
