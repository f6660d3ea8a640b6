/*
 * Builds the ordered rows of the forecast table from a weather answer, the stored cities and a
 * pollution answer. update clears the rows and appends weather, sun-and-wind, hourly, prayer and
 * cities rows in one of two orders, then inserts the qibla and compass cards after the prayer
 * strip and the ranges card after the hourly strip, and records prayerIndex and daysIndex.
 * updatePollution then adds or replaces one air row before the cities row, so it has to run after
 * update, whose clearing would drop it. nextChangeAfter reads the finished rows to find the next
 * moment their look changes, and r2 formats the pollution values.
 */
#include "Screens/Forecast/MainViewControllerPresentation.h"

#include <QSet>
#include <charconv>
#include <cmath>
#include <limits>

#include "Config/ProductVariant.h"
#include "Data/CalculationMethod.h"
#include "Data/PlaceTimeZone.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Screens/Common/DisplayHelpers.h"
#include "Screens/Forecast/Cells/PrayerTimeColors.h"

namespace kestrova {

namespace {

// Identifiers each row carries for its cell; airCell and citiesCell are also searched for to place
// and replace the air row.
const QString weatherCell = QStringLiteral("WeatherCell");
const QString sunWindCell = QStringLiteral("SunRiseSetWindCell");
const QString timeCell = QStringLiteral("TimeCell");
const QString rangesCell = QStringLiteral("TemperatureRangesCell");
const QString qiblaCell = QStringLiteral("QiblaCell");
const QString compassCell = QStringLiteral("CompassCell");
const QString citiesCell = QStringLiteral("CitiesCell");
const QString airCell = QStringLiteral("DailyWeatherTableViewCell");

// The first strip row whose title passes the test, or -1.
qint64 indexOfStrip(const QList<PresentationRow>& rows, const std::function<bool(const QString&)>& test) {
    // A linear scan: rows that are not strips, and strips without a title, are skipped.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const auto* strip = rows[i].as<TimeTableCellPresentation>();
        if (strip && strip->title && test(*strip->title)) return i;
    }
    return -1;
}

}  // namespace

void MainViewControllerPresentation::update(const std::optional<WeatherModel>& weather,
                                            const QList<QVariantMap>& cities) {
    // The order of the rows comes from prayerFirstLayout.
    update(weather, cities, prayerFirstLayout());
}

void MainViewControllerPresentation::update(const std::optional<WeatherModel>& weather,
                                            const QList<QVariantMap>& cities, bool prayerFirst) {
    // Without an answer nothing is cleared, so the rows of the last answer stay.
    if (!weather) return;
    rows.clear();
    std::optional<qint64> currentDt;
    if (weather->current) currentDt = weather->current->dt;

    // Prayer first gives prayer, cities, weather, hourly, sun-wind; otherwise weather, sun-wind,
    // hourly, prayer, cities. The prayer strip is left out when the answer has no prayer times.
    if (prayerFirst) {
        if (weather->prayerTimes) addPrayerTimesRow(*weather->prayerTimes, currentDt, weather->timeZone);
        addCitiesRow(cities);
        addWeatherRow(*weather);
        addHourlyRow(weather->hourly);
        addSunWindRow(*weather);
    } else {
        addWeatherRow(*weather);
        addSunWindRow(*weather);
        addHourlyRow(weather->hourly);
        if (weather->prayerTimes) addPrayerTimesRow(*weather->prayerTimes, currentDt, weather->timeZone);
        addCitiesRow(cities);
    }

    // For example, prayer first with prayer times: [prayer, cities, weather, hourly, sun-wind] has
    // the prayer strip at 0, so the cards go to 1 and 2; without a prayer strip they go at the
    // end.
    const qint64 prayer = indexOfPrayerStrip();
    const qsizetype cardsAt = prayer >= 0 ? prayer + 1 : rows.size();
    rows.insert(cardsAt, {QiblaPresentation{}, qiblaCell});
    rows.insert(cardsAt + 1, {CompassPresentation{}, compassCell});

    const QString hourlyTitle = L("24 Hourly Forecast");
    // Continuing the example, the hourly strip is now at 5, so the ranges card goes to 6, before
    // sun-wind.
    const qint64 hourly = indexOfStrip(rows, [&](const QString& t) { return t == hourlyTitle; });
    const qsizetype rangesAt = hourly >= 0 ? hourly + 1 : rows.size();
    rows.insert(rangesAt, {TemperatureRangesPresentation(weather->daily), rangesCell});

    // Searched again because the three inserts can move the prayer strip.
    prayerIndex = indexOfPrayerStrip();
    const QString dailyTitle = L("Daily Forecast");
    daysIndex = -1;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const auto* strip = rows[i].as<TimeTableCellPresentation>();
        // An untitled strip never equals the title; when no row matches, daysIndex stays -1.
        if (rows[i].identifier == QLatin1String("DailyCell") || (strip && strip->title == dailyTitle)) {
            daysIndex = i;
            break;
        }
    }
}

qint64 MainViewControllerPresentation::indexOfPrayerStrip() const {
    const QString prayerTitle = L("Prayer Times");
    // startsWith and not equality, because the strip's title has the Hijri date and the method
    // name after this text.
    return indexOfStrip(rows, [&](const QString& t) { return t.startsWith(prayerTitle); });
}

void MainViewControllerPresentation::addWeatherRow(const WeatherModel& model) {
    WeatherCellPresentation record;
    // Without a current observation the record keeps its defaults but is still appended.
    if (const auto& current = model.current) {
        record.locationName = current->cityName;
        record.temp = current->temp;
        record.tempMax = current->tempMax;
        record.tempMin = current->tempMin;
        if (current->weather) {
            record.description = current->weather->description;
            record.icon = current->weather->icon;
        }
        if (current->dt) record.date = dateTimeText(*current->dt);
        record.feelsTemp = current->feels_like;
    }
    if (model.prayerTimes) {
        const Date moment = Clock::now();
        // The prayer times are the place's clock: compare and show them in its zone.
        Calendar calendar = Calendar::current();
        calendar.setTimeZone(PlaceTimeZone::zoneOrDevice(model.timeZone));
        // nextPrayer yields a name, which is localized, and a time text, giving a line shaped like
        // "Next prayer: <name> • <time>".
        if (const auto next = model.prayerTimes->nextPrayer(moment, calendar))
            record.nextPrayer =
                L("Next prayer") + ": " + L(next->first) + QString::fromUtf8(" \u2022 ") + next->second;
    }
    rows.append({record, weatherCell});
    // Read by addPrayerTimesRow, which copies it into each prayer item.
    currentCity = model.current;
}

void MainViewControllerPresentation::addSunWindRow(const WeatherModel& model) {
    SunRiseSetWindPresentation record;
    if (const auto& current = model.current) {
        record.windSpeed = current->wind_speed;
        record.windDirectionDegree = current->wind_deg;
        // The service sends 0 for a sunrise or sunset that does not come that day (polar
        // night or day), and the mapping shifts a missing one to the offset itself: no time,
        // not midnight.
        const auto sunEvent = [&](const std::optional<qint64>& shifted) {
            // With an offset of 3600, a sunrise of 3600 is the service's 0 shifted, so it becomes
            // no value.
            return shifted && *shifted != current->timeZoneOffset ? shifted : std::nullopt;
        };
        record.sunrise = sunEvent(current->sunrise);
        record.sunset = sunEvent(current->sunset);
        record.dt = current->dt;
    }
    rows.append({record, sunWindCell});
}

void MainViewControllerPresentation::addHourlyRow(const QList<HourlyWeather>& hourly) {
    QList<HourlyWeather> entries = hourly;
    // Lists of 31 or more are cut to 16 or 8 entries; shorter lists are capped at 24 by the loop,
    // so 48 entries whose last has a condition code give 8 items and 30 entries give 24.
    if (entries.size() >= 31) {
        // A long list from the on-device source ends in entries without a condition code;
        // keep more of it then.
        const auto& last = entries.last().weather;
        const qsizetype keep = (!last || !last->id) ? 16 : 8;
        entries.resize(keep);
    }
    QList<TimeCollectionCellPresentation> items;
    for (qsizetype i = 0; i < entries.size() && i < 24; ++i) {
        const HourlyWeather& entry = entries[i];
        TimeCollectionCellPresentation item;
        if (entry.dt) item.time = hourText(*entry.dt);
        if (entry.weather) item.icon = entry.weather->icon;
        item.temp = entry.temp;
        items.append(item);
    }
    TimeTableCellPresentation record;
    record.title = L("24 Hourly Forecast");
    record.sections = items;
    rows.append({record, timeCell});
}

void MainViewControllerPresentation::addPrayerTimesRow(const PrayerTimesModel& prayerTimes,
                                                       std::optional<qint64> currentDt,
                                                       const std::optional<QString>& timeZone) {
    const std::optional<PrayerTimings>& t = prayerTimes.timings;
    // The six prayers in a fixed order; each name is both a localization key and the test for the
    // sunrise icon.
    const std::pair<const char*, std::optional<QString>> prayers[] = {
        {"Fajr", t ? t->Fajr : std::nullopt},       {"Sunrise", t ? t->Sunrise : std::nullopt},
        {"Dhuhr", t ? t->Dhuhr : std::nullopt},     {"Asr", t ? t->Asr : std::nullopt},
        {"Maghrib", t ? t->Maghrib : std::nullopt}, {"Isha", t ? t->Isha : std::nullopt},
    };
    QList<TimeCollectionCellPresentation> items;
    for (const auto& [name, time] : prayers) {
        TimeCollectionCellPresentation item;
        // Every item carries the observation time of the current weather.
        item.dt = currentDt;
        // A clock time that is no time of the day ("25:99") shows as a missing time, not as
        // a time rolled over from it; other text ("--") shows as it stands.
        if (time && (PrayerTimesModel::timeOfDay(*time) || !PrayerTimesModel::readClockText(*time)))
            item.time = time;
        item.icon = QString::fromLatin1(qstrcmp(name, "Sunrise") == 0 ? "sunrise" : "pray");
        item.prayTime = L(name);
        item.currentCity = currentCity;
        item.timeZone = timeZone;
        items.append(item);
    }

    QString hijriText;
    if (prayerTimes.date && prayerTimes.date->hijri) {
        const HijriDate& h = *prayerTimes.date->hijri;
        // With all four parts the text is two spaces and the parts joined by commas; otherwise it
        // is the answer's own date text, or empty.
        if (h.day && h.monthDay && h.month && h.year)
            hijriText = "  " + *h.day + "," + *h.monthDay + "," + *h.month + "," + *h.year;
        else
            hijriText = h.date.value_or(QString());
    }

    // The stored method, or the default when none is stored; a raw value with no method gives an
    // empty name.
    const qint64 number = UserDefaults::standard()
                              .storedInteger(CalculationMethod::defaultsKey)
                              .value_or(CalculationMethod::defaultRawValue);
    const auto method = CalculationMethod::fromRawValue(number);
    const QString methodName = method ? method->displayName() : QString();

    TimeTableCellPresentation record;
    // The title's first line starts with the text indexOfPrayerStrip looks for; the method name
    // sits on a line of its own.
    record.title = L("Prayer Times") + hijriText + "\n" + methodName;
    record.sections = items;
    rows.append({record, timeCell});
}

void MainViewControllerPresentation::addCitiesRow(const QList<QVariantMap>& cities) {
    CitiesTableViewCellPresentation record;
    record.cities = cities;
    rows.append({record, citiesCell});
}

// Starts from the device's next midnight and lowers it to any earlier candidate that lies strictly
// after the given moment, so the result is never later than that midnight.
Date MainViewControllerPresentation::nextChangeAfter(Date after) const {
    const auto startOfNextDay = [after](const TimeZone& zone) {
        Calendar calendar = Calendar::current();
        calendar.setTimeZone(zone);
        // The start of the day after the one containing the given moment, in the given zone.
        return calendar.startOfDay(calendar.dateByAddingDays(1, calendar.startOfDay(after)));
    };
    // The ranges card's "Today" follows the device's day.
    Date next = startOfNextDay(TimeZone::current());
    const auto consider = [&](const std::optional<Date>& at) {
        if (at && *at > after && *at < next) next = *at;
    };
    // A clock field the calendar takes; a value beyond an int names no time of day.
    const auto field = [](qint64 value) {
        // Negative values, and values above the largest int, become -1 rather than wrapping when
        // narrowed.
        return value < 0 || value > std::numeric_limits<int>::max() ? -1 : int(value);
    };
    QSet<QString> zones;
    for (const PresentationRow& row : rows) {
        const auto* strip = row.as<TimeTableCellPresentation>();
        if (!strip || !strip->sections) continue;
        for (const TimeCollectionCellPresentation& item : *strip->sections) {
            // Items with a temperature are hourly ones; only timed items without one, the prayer
            // items, can change with the clock.
            if (item.temp || !item.time) continue;
            const TimeZone zone = PlaceTimeZone::zoneOrDevice(item.timeZone);
            // Gathered in a set so that each zone's midnight is weighed once below.
            zones.insert(zone.identifier());
            // When the item's colour turns.
            consider(prayerTimeMoment(*item.time, after, zone));
            // When the header's next prayer moves on: the same text read as the prayer model
            // reads it, in the same zone.
            if (const std::optional<ClockTime> clock = PrayerTimesModel::readClockText(*item.time)) {
                Calendar calendar = Calendar::current();
                calendar.setTimeZone(zone);
                // Today's prayer time in the place's zone; a time skipped by a clock change moves
                // to the next valid moment.
                consider(calendar.dateBySettingTime(field(clock->hour), field(clock->minute), 0,
                                                    calendar.startOfDay(after),
                                                    SkippedTimePolicy::NextValid));
            }
        }
    }
    // A new day there: every strip time is upcoming again, and the next prayer is today's.
    for (const QString& zone : zones) consider(startOfNextDay(TimeZone::named(zone)));
    return next;
}

QString MainViewControllerPresentation::r2(double value) {
    // Rounds to two places, so 3.14159 gives 314.159, then 314, then 3.14.
    const double rounded = std::round(value * 100) / 100;
    char buffer[400];
    // Fixed notation with the shortest digits that read back the same value; 400 characters hold
    // the longest fixed text a double can give.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // A whole number such as 5 gets ".0" and reads "5.0"; infinities and NaN keep their text
    // unchanged.
    if (std::isfinite(rounded) && !text.contains('.')) text += ".0";
    return text;
}

void MainViewControllerPresentation::updatePollution(const std::optional<PollutionModel>& model) {
    // Without an answer or an index the rows are left alone, so an earlier air row stays.
    if (!model || !model->aqi) return;
    const QString unit = L("\u03bcg/m3");
    auto valueText = [&](double x) { return r2(x) + " " + unit; };

    DailyWeatherSubCellPresenter main;
    main.icon = QStringLiteral("air-quality");
    main.title = L("Air Quality") + ": " + L(model->aqiDescription());
    // The subtitle is set only when the answer has carbon monoxide.
    if (model->co) main.subTitle = L("Carbon monoxide") + ": " + valueText(*model->co);

    QList<DailyWeatherSubCellPresenter> details;
    auto addDetail = [&](const std::optional<double>& value, const QString& icon, const char* caption) {
        if (!value) return;
        DailyWeatherSubCellPresenter block;
        block.icon = icon;
        block.title = valueText(*value);
        block.subTitle = L(caption);
        details.append(block);
    };
    // Details follow this order, and pollutants missing from the answer are skipped.
    addDetail(model->no2, QStringLiteral("no2"), "Nitrogen dioxide");
    addDetail(model->pm10, L("pm10"), "Coarse particulate matter");
    addDetail(model->o3, QStringLiteral("o3"), "Ozone");
    addDetail(model->pm2_5, L("pm25"), "Fine particles matter");

    DailyWeatherTableViewCellPresentation record;
    record.sectionTitle = L("Pollution");
    record.mainInfo = main;
    record.detailsInfo = details;

    // Drops the air row of an earlier call, so calling again replaces it instead of adding a
    // second one.
    rows.removeIf([](const PresentationRow& row) { return row.identifier == airCell; });
    qsizetype at = rows.size();
    // The air row goes before the cities row, or at the end when there is none.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].identifier == citiesCell) {
            at = i;
            break;
        }
    }
    rows.insert(at, {record, airCell});
    // Searched again because the insert can move the rows after it.
    prayerIndex = indexOfPrayerStrip();
}

}  // namespace kestrova
