// The forecast table's rows: order per product variant, strip contents, titles and the
// air-quality row.
#include <gtest/gtest.h>

#include <QDateTime>

#include "Config/ProductVariant.h"
#include "Data/CalculationMethod.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/DateTime.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Screens/Forecast/MainViewControllerPresentation.h"

using namespace kestrova;

namespace {

// The separator the header puts between time and date, and between prayer name and time.
const QString bullet = QString::fromUtf8("\u2022");

// hour builds an hourly entry with icon "10d" and condition code 500 by default; passing nullopt
// leaves the condition without a code.
HourlyWeather hour(qint64 dt, float temp, std::optional<qint64> id = 500) {
    HourlyWeather h;
    h.dt = dt;
    h.temp = temp;
    WeatherDetails d;
    d.id = id;
    d.icon = "10d";
    h.weather = d;
    return h;
}

// The current weather that the header, sun and prayer tests share; it is also the expected
// currentCity.
CurrentWeather riyadh() {
    CurrentWeather c;
    c.cityName = "Riyadh";
    c.dt = 1709553600;  // 2024-03-04 12:00 place time
    c.sunrise = 1709520000;
    c.sunset = 1709562600;
    c.temp = 27.6f;
    c.tempMax = 31;
    c.tempMin = 18.5f;
    c.feels_like = 26.9f;
    c.wind_speed = 4.1f;
    c.wind_deg = 320;
    WeatherDetails d;
    d.id = 800;
    d.description = "clear sky";
    d.icon = "01d";
    c.weather = d;
    c.timeZoneOffset = 10800;
    return c;
}

// Timings are text, one of them with a zone suffix. The Hijri date has a date text plus separate
// day, month-day, month and year parts.
PrayerTimesModel prayers() {
    PrayerTimesModel p;
    PrayerTimings t;
    t.Fajr = "04:52";
    t.Sunrise = "06:10";
    t.Dhuhr = "12:06 (+03)";
    t.Asr = "15:28";
    t.Maghrib = "18:02";
    t.Isha = "19:32";
    p.timings = t;
    HijriDate h;
    h.date = "23-08-1445";
    h.monthDay = "23";
    h.day = QString::fromUtf8("الاثنين");
    h.month = QString::fromUtf8("شَعْبان");
    h.year = "1445";
    p.date = PrayerDate{h};
    return p;
}

// fullModel has 40 hourly entries three hours apart, with temperatures cycling 20 to 24, and two
// daily entries that hold only dt.
WeatherModel fullModel(bool withPrayers) {
    WeatherModel m;
    m.current = riyadh();
    for (int i = 0; i < 40; ++i) m.hourly.append(hour(1709553600 + i * 10800, 20 + i % 5));
    DailyWeather day;
    day.dt = 1709553600;
    m.daily = {day, day};
    if (withPrayers) m.prayerTimes = prayers();
    return m;
}

// The first entry lists the current place, so the cities row has more than one city to show.
const QList<QVariantMap> cities = {{{"name", "Current Place"}, {"lat", 0.0}, {"lon", 0.0}},
                                   {{"name", "Jeddah"}, {"lat", 21.54}, {"lon", 39.17}}};

// Reuse identifiers, with the two kinds of strip told apart.
QStringList kinds(const MainViewControllerPresentation& p) {
    // Both strips share the "TimeCell" identifier, so a strip is tagged "(prayer)" when its title
    // starts with the localized prayer title and "(hourly)" otherwise.
    QStringList out;
    for (const PresentationRow& row : p.rows) {
        QString id = row.identifier;
        if (const auto* strip = row.as<TimeTableCellPresentation>())
            id += strip->title && strip->title->startsWith(L("Prayer Times")) ? "(prayer)" : "(hourly)";
        out << id;
    }
    return out;
}

// aqi 2 reads "Fair". The pm10 value lies just above 0.54, which checks that rounding to
// hundredths hides the extra digits.
PollutionModel pollution() {
    PollutionModel m;
    m.aqi = 2;
    m.co = 201.94;
    m.no = 0.02;
    m.no2 = 0.77;
    m.o3 = 68.66;
    m.so2 = 0.64;
    m.pm2_5 = 0.5;
    m.pm10 = 0.540000001;
    m.nh3 = 0.12;
    return m;
}

class RowModelTest : public ::testing::Test {
protected:
    // Removing the method key makes prayer titles name the default method.
    void SetUp() override {
        UserDefaults::standard().removeObject(CalculationMethod::defaultsKey);
        // 2024-03-04 13:00 UTC on a device in UTC: after Dhuhr, before Asr.
        Clock::setForTesting(Date{1709557200});
    }
    void TearDown() override {
        Clock::resetForTesting();
        UserDefaults::standard().removeObject(CalculationMethod::defaultsKey);
        // The prayer-first override is cleared so the next test sees the variant's own layout.
        setPrayerFirstLayoutForTesting(std::nullopt);
    }
    MainViewControllerPresentation presentation;
};

struct OrderCase {
    bool prayerFirst;
    bool withPrayers;
    QStringList rows;  // "air" marks where the air-quality row lands
    qint64 prayerIndex;
};

TEST_F(RowModelTest, RowOrderFollowsTheVariantWithAndWithoutPrayerTimes) {
    // The "air" marker is removed before the first check and turns into the air-quality row after
    // pollution arrives; in all four layouts it lands just before CitiesCell. Without prayer
    // times, the Qibla and compass rows go to the end and prayerIndex is -1.
    const OrderCase cases[] = {
        {false,
         true,
         {"WeatherCell", "SunRiseSetWindCell", "TimeCell(hourly)", "TemperatureRangesCell",
          "TimeCell(prayer)", "QiblaCell", "CompassCell", "air", "CitiesCell"},
         4},
        {false,
         false,
         {"WeatherCell", "SunRiseSetWindCell", "TimeCell(hourly)", "TemperatureRangesCell", "air",
          "CitiesCell", "QiblaCell", "CompassCell"},
         -1},
        {true,
         true,
         {"TimeCell(prayer)", "QiblaCell", "CompassCell", "air", "CitiesCell", "WeatherCell",
          "TimeCell(hourly)", "TemperatureRangesCell", "SunRiseSetWindCell"},
         0},
        {true,
         false,
         {"air", "CitiesCell", "WeatherCell", "TimeCell(hourly)", "TemperatureRangesCell",
          "SunRiseSetWindCell", "QiblaCell", "CompassCell"},
         -1},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "prayerFirst " << c.prayerFirst << " prayers " << c.withPrayers);
        MainViewControllerPresentation p;
        setPrayerFirstLayoutForTesting(c.prayerFirst);
        p.update(fullModel(c.withPrayers), cities);
        QStringList withoutAir = c.rows;
        withoutAir.removeAll("air");
        EXPECT_EQ(kinds(p), withoutAir);
        EXPECT_EQ(p.prayerIndex, c.prayerIndex);
        EXPECT_EQ(p.daysIndex, -1);

        p.updatePollution(pollution());
        QStringList withAir = c.rows;
        withAir.replaceInStrings("air", "DailyWeatherTableViewCell");
        EXPECT_EQ(kinds(p), withAir);
        // The air row comes after the prayer strip in each layout, so inserting it leaves
        // prayerIndex where it was.
        EXPECT_EQ(p.prayerIndex, c.prayerIndex);
        EXPECT_EQ(p.daysIndex, -1);
    }
}

TEST_F(RowModelTest, AbsentModelChangesNothing) {
    presentation.update(fullModel(true), cities, false);
    presentation.updatePollution(pollution());
    const auto rows = presentation.rows;
    const auto city = presentation.currentCity;
    // An absent model with the third argument false leaves the rows, the current city and both
    // indices as they were, air row included.
    presentation.update(std::nullopt, {}, false);
    EXPECT_EQ(presentation.rows, rows);
    EXPECT_EQ(presentation.currentCity, city);
    EXPECT_EQ(presentation.prayerIndex, 4);
    EXPECT_EQ(presentation.daysIndex, -1);

    MainViewControllerPresentation initial;
    // With the third argument true and no model, the rows stay empty and daysIndex becomes 0
    // instead of -1.
    initial.update(std::nullopt, cities, true);
    EXPECT_TRUE(initial.rows.isEmpty());
    EXPECT_EQ(initial.daysIndex, 0);
    EXPECT_EQ(initial.prayerIndex, -1);
}

TEST_F(RowModelTest, EmptyModelOfAStartingRefreshGivesBareRows) {
    presentation.update(fullModel(true), cities, false);
    // An empty model replaces all rows with the seven bare ones: no prayer strip, no air row, and
    // currentCity cleared. The cities row still lists the cities passed in.
    presentation.update(WeatherModel{}, cities, false);
    EXPECT_EQ(kinds(presentation),
              (QStringList{"WeatherCell", "SunRiseSetWindCell", "TimeCell(hourly)", "TemperatureRangesCell",
                           "CitiesCell", "QiblaCell", "CompassCell"}));
    EXPECT_EQ(presentation.prayerIndex, -1);
    EXPECT_EQ(presentation.daysIndex, -1);
    EXPECT_FALSE(presentation.currentCity.has_value());
    EXPECT_EQ(*presentation.rows[0].as<WeatherCellPresentation>(), WeatherCellPresentation{});
    EXPECT_EQ(*presentation.rows[1].as<SunRiseSetWindPresentation>(), SunRiseSetWindPresentation{});
    EXPECT_EQ(presentation.rows[2].as<TimeTableCellPresentation>()->sections,
              QList<TimeCollectionCellPresentation>{});
    EXPECT_TRUE(presentation.rows[3].as<TemperatureRangesPresentation>()->days.isEmpty());
    EXPECT_EQ(presentation.rows[4].as<CitiesTableViewCellPresentation>()->cities, cities);
}

TEST_F(RowModelTest, HeaderAndSunRowsCarryTheCurrentWeather) {
    presentation.update(fullModel(true), cities, false);
    const auto* header = presentation.rows[0].as<WeatherCellPresentation>();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->locationName, "Riyadh");
    EXPECT_EQ(header->temp, 27.6f);
    EXPECT_EQ(header->tempMax, 31.0f);
    EXPECT_EQ(header->tempMin, 18.5f);
    EXPECT_EQ(header->description, "clear sky");
    EXPECT_EQ(header->icon, "01d");
    EXPECT_EQ(header->date, "12:00 PM  " + bullet + "  4 Mar 2024");
    EXPECT_EQ(header->feelsTemp, 26.9f);
    // The 24-hour timing "15:28" shows in 12-hour form, after the prayer name and the bullet.
    EXPECT_EQ(header->nextPrayer, "Next prayer: Asr " + bullet + " 3:28 PM");
    EXPECT_EQ(presentation.currentCity, riyadh());

    const auto* sun = presentation.rows[1].as<SunRiseSetWindPresentation>();
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->windSpeed, 4.1f);
    EXPECT_EQ(sun->windDirectionDegree, 320);
    EXPECT_EQ(sun->sunrise, 1709520000);
    EXPECT_EQ(sun->sunset, 1709562600);
    EXPECT_EQ(sun->dt, 1709553600);
    // seaLevel stays unset because the current weather has none.
    EXPECT_FALSE(sun->seaLevel.has_value());
}

// A sunrise or sunset the service sent as 0 (a polar night or day), which the mapping shifted
// to the offset, or one the on-device source had none of (0), is no time on the card.
TEST_F(RowModelTest, ASunriseOrSunsetOfZeroIsNoTime) {
    struct Case {
        const char* name;
        qint64 offset;
        std::optional<qint64> sunrise, sunset;
        std::optional<qint64> shownSunrise, shownSunset;
    };
    // A sunrise or sunset equal to the zone offset, including 0 at offset 0, is dropped, and any
    // other value passes through. At offset 10800, a sunset of 10800 is dropped while the sunrise
    // 1709520000 stays. dt is kept in every case.
    const Case cases[] = {
        {"polar night, UTC+1", 3600, 3600, 3600, std::nullopt, std::nullopt},
        {"polar night, UTC", 0, 0, 0, std::nullopt, std::nullopt},
        {"no sunset only", 10800, 1709520000, 10800, 1709520000, std::nullopt},
        {"absent", 10800, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"both sent", 10800, 1709520000, 1709562600, 1709520000, 1709562600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WeatherModel model = fullModel(false);
        model.current->timeZoneOffset = c.offset;
        model.current->sunrise = c.sunrise;
        model.current->sunset = c.sunset;
        MainViewControllerPresentation p;
        p.update(model, cities, false);
        const auto* sun = p.rows[1].as<SunRiseSetWindPresentation>();
        ASSERT_NE(sun, nullptr);
        EXPECT_EQ(sun->sunrise, c.shownSunrise);
        EXPECT_EQ(sun->sunset, c.shownSunset);
        EXPECT_EQ(sun->dt, 1709553600);
    }
}

TEST_F(RowModelTest, NextPrayerLineNeedsPrayerTimesButNoCurrentWeather) {
    WeatherModel noPrayers = fullModel(false);
    presentation.update(noPrayers, cities, false);
    // Without prayer times the header has no next-prayer line even though the current weather is
    // full.
    EXPECT_FALSE(presentation.rows[0].as<WeatherCellPresentation>()->nextPrayer.has_value());

    WeatherModel onlyPrayers;
    onlyPrayers.prayerTimes = prayers();
    // At midnight after Isha the next prayer wraps to Fajr. With no current weather, every other
    // header field keeps its default.
    Clock::setForTesting(Date{1709596800});  // 2024-03-05 00:00 UTC: after Isha
    presentation.update(onlyPrayers, cities, false);
    WeatherCellPresentation header = *presentation.rows[0].as<WeatherCellPresentation>();
    EXPECT_EQ(header.nextPrayer, "Next prayer: Fajr " + bullet + " 4:52 AM");
    header.nextPrayer.reset();
    EXPECT_EQ(header, WeatherCellPresentation{});
}

struct HourlyCase {
    int entries;
    bool lastHasId;
    int items;
};

TEST_F(RowModelTest, HourlyStripIsTrimmedByLengthAndLastConditionCode) {
    // Up to 24 entries all show, and 25 to 30 are cut to 24. From 31 on, the strip keeps 8 when
    // the last entry has a condition code and 16 when it does not.
    const HourlyCase cases[] = {
        {0, true, 0},    {8, true, 8},    {24, true, 24},  {25, true, 24},  {30, true, 24},
        {31, true, 8},   {40, true, 8},   {8, false, 8},   {24, false, 24}, {25, false, 24},
        {30, false, 24}, {31, false, 16}, {40, false, 16},
    };
    for (const HourlyCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.entries << " entries, last with id " << c.lastHasId);
        QList<HourlyWeather> list;
        for (int i = 0; i < c.entries; ++i) list.append(hour(i * 3600, float(i)));
        if (!c.lastHasId && !list.isEmpty()) list.last().weather->id.reset();
        MainViewControllerPresentation p;
        p.addHourlyRow(list);
        ASSERT_EQ(p.rows.size(), 1);
        EXPECT_EQ(p.rows[0].identifier, "TimeCell");
        const auto* strip = p.rows[0].as<TimeTableCellPresentation>();
        EXPECT_EQ(strip->title, "24 Hourly Forecast");
        ASSERT_TRUE(strip->sections.has_value());
        ASSERT_EQ(strip->sections->size(), c.items);
        for (int i = 0; i < c.items; ++i)
            EXPECT_EQ((*strip->sections)[i].temp, float(i));  // the first ones, in order
    }
    // A last entry with no condition at all counts like one without a code.
    QList<HourlyWeather> list;
    for (int i = 0; i < 31; ++i) list.append(hour(i * 3600, 1));
    // Dropping the whole condition, not just its code, gives the same 16 as an entry without a
    // code.
    list.last().weather.reset();
    MainViewControllerPresentation p;
    p.addHourlyRow(list);
    EXPECT_EQ(p.rows[0].as<TimeTableCellPresentation>()->sections->size(), 16);
}

TEST_F(RowModelTest, HourlyItemsCarryHourIconAndTemperatureOnly) {
    HourlyWeather bare;
    bare.temp = 3;
    presentation.addHourlyRow({hour(46800, 21.5f), bare});
    const auto& items = *presentation.rows[0].as<TimeTableCellPresentation>()->sections;
    TimeCollectionCellPresentation expected;
    // The entry at 46800 s is 13:00 UTC, shown as "1 PM". The bare entry has neither dt nor
    // condition, so only its temperature carries over.
    expected.time = "1 PM";
    expected.icon = "10d";
    expected.temp = 21.5f;
    EXPECT_EQ(items[0], expected);
    TimeCollectionCellPresentation bareItem;
    bareItem.temp = 3;
    EXPECT_EQ(items[1], bareItem);
}

struct TitleCase {
    const char* name;
    std::optional<HijriDate> hijri;
    std::optional<QVariant> storedMethod;
    QString title;
};

TEST_F(RowModelTest, PrayerTitleFormsFromHijriDateAndStoredMethod) {
    HijriDate full = *prayers().date->hijri;
    HijriDate partial = full;
    partial.year.reset();
    HijriDate onlyParts = partial;
    onlyParts.date.reset();
    const QString makkah = "\nUmm Al-Qura University, Makkah";
    // With a full Hijri date, the title follows two spaces with the day, month-day, month and year
    // joined by commas. Without a year, the date text follows with no space, and without that the
    // title stands bare. After the newline comes the method name: the default one when nothing or
    // non-integer text is stored, and an empty line for methods 6 and 16.
    const TitleCase cases[] = {
        {"full hijri date, default method", full, std::nullopt,
         "Prayer Times  " + *full.day + ",23," + *full.month + ",1445" + makkah},
        {"no year: the date text", partial, std::nullopt, "Prayer Times23-08-1445" + makkah},
        {"no year, no date text", onlyParts, std::nullopt, "Prayer Times" + makkah},
        {"no hijri date", std::nullopt, std::nullopt, "Prayer Times" + makkah},
        {"stored method 2", std::nullopt, QVariant(qint64(2)),
         "Prayer Times\nIslamic Society of North America"},
        {"stored method 6 names none", std::nullopt, QVariant(qint64(6)), "Prayer Times\n"},
        {"stored method 16 names none", std::nullopt, QVariant(qint64(16)), "Prayer Times\n"},
        {"stored text is not a number", std::nullopt, QVariant(QString("3")), "Prayer Times" + makkah},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.storedMethod)
            UserDefaults::standard().setObject(*c.storedMethod, CalculationMethod::defaultsKey);
        else
            UserDefaults::standard().removeObject(CalculationMethod::defaultsKey);
        PrayerTimesModel model = prayers();
        if (c.hijri)
            model.date = PrayerDate{c.hijri};
        else
            model.date.reset();
        MainViewControllerPresentation p;
        // Only the title is checked here; the dt passed does not affect it.
        p.addPrayerTimesRow(model, 1709553600);
        EXPECT_EQ(p.rows[0].as<TimeTableCellPresentation>()->title, c.title);
    }
}

TEST_F(RowModelTest, PrayerStripHasSixItemsInOrder) {
    presentation.update(fullModel(true), cities, false);
    const auto* strip = presentation.rows[presentation.prayerIndex].as<TimeTableCellPresentation>();
    ASSERT_NE(strip, nullptr);
    const QStringList names = {"Fajr", "Sunrise", "Dhuhr", "Asr", "Maghrib", "Isha"};
    const QStringList times = {"04:52", "06:10", "12:06 (+03)", "15:28", "18:02", "19:32"};
    ASSERT_EQ(strip->sections->size(), 6);
    for (int i = 0; i < 6; ++i) {
        const TimeCollectionCellPresentation& item = (*strip->sections)[i];
        EXPECT_EQ(item.prayTime, names[i]);
        EXPECT_EQ(item.time, times[i]);
        // Only the second item, Sunrise, uses the "sunrise" icon; the rest use "pray". Each item
        // carries the dt and the current city and none of the weather values.
        EXPECT_EQ(item.icon, i == 1 ? "sunrise" : "pray");
        EXPECT_EQ(item.dt, 1709553600);
        EXPECT_EQ(item.currentCity, riyadh());
        EXPECT_FALSE(item.temp || item.tempMin || item.tempMax || item.weatherText);
    }

    // Without timings the six items stay, without times.
    PrayerTimesModel noTimings;
    MainViewControllerPresentation p;
    // Without timings or dt, the six items still appear, but none has a time, a dt or a current
    // city.
    p.addPrayerTimesRow(noTimings, std::nullopt);
    const auto& items = *p.rows[0].as<TimeTableCellPresentation>()->sections;
    ASSERT_EQ(items.size(), 6);
    for (const auto& item : items) {
        EXPECT_FALSE(item.time.has_value());
        EXPECT_FALSE(item.dt.has_value());
        EXPECT_FALSE(item.currentCity.has_value());
    }
}

// A clock time out of the day's range shows as a missing time; a text that reads as no
// clock time at all ("--") shows as it stands.
TEST_F(RowModelTest, PrayerTimesThatAreNoTimeOfTheDayShowAsMissing) {
    struct Case {
        const char* text;
        bool shown;
    };
    // An hour of 24 or more, a minute of 60 or more, or a negative hour makes the time missing,
    // with or without a zone suffix. Text that does not look like a clock time, such as "--:--" or
    // "N/A", is kept as it stands.
    const Case cases[] = {
        {"25:99", false}, {"24:00", false}, {"18:60 (+03)", false}, {"-1:30", false}, {"05:12 (+03)", true},
        {"--", true},     {"", true},       {"N/A", true},          {"--:--", true},  {"23:59", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PrayerTimesModel model = prayers();
        model.timings->Fajr = QString::fromLatin1(c.text);
        model.timings->Asr = QString::fromLatin1(c.text);
        MainViewControllerPresentation p;
        p.addPrayerTimesRow(model, 1709553600);
        const auto& items = *p.rows[0].as<TimeTableCellPresentation>()->sections;
        ASSERT_EQ(items.size(), 6);
        const std::optional<QString> expected =
            c.shown ? std::optional<QString>(QString::fromLatin1(c.text)) : std::nullopt;
        EXPECT_EQ(items[0].time, expected);
        EXPECT_EQ(items[3].time, expected);
        EXPECT_EQ(items[0].prayTime, QString("Fajr"));
        // Isha is left untouched and stays "19:32", so a bad time affects only its own item.
        EXPECT_EQ(items[5].time, QString("19:32"));
    }
}

TEST_F(RowModelTest, PollutionRowIsReplacedNotAddedAndKeptOnAnAbsentIndex) {
    presentation.update(fullModel(true), cities, false);
    presentation.updatePollution(pollution());
    PollutionModel worse = pollution();
    worse.aqi = 4;
    // A second update replaces the air row in place rather than adding another. Nine rows remain,
    // the air row at 7 before CitiesCell, and aqi 4 reads "Poor".
    presentation.updatePollution(worse);
    EXPECT_EQ(presentation.rows.size(), 9);
    EXPECT_EQ(kinds(presentation).count("DailyWeatherTableViewCell"), 1);
    EXPECT_EQ(presentation.rows[8].identifier, "CitiesCell");
    const auto* air = presentation.rows[7].as<DailyWeatherTableViewCellPresentation>();
    ASSERT_NE(air, nullptr);
    EXPECT_EQ(air->mainInfo->title, "Air Quality: Poor");

    PollutionModel noIndex = pollution();
    noIndex.aqi.reset();
    // A model without an index, and no model at all, both leave the earlier air row as it was.
    presentation.updatePollution(noIndex);
    presentation.updatePollution(std::nullopt);
    EXPECT_EQ(presentation.rows[7].as<DailyWeatherTableViewCellPresentation>()->mainInfo->title,
              "Air Quality: Poor");
    EXPECT_EQ(presentation.rows.size(), 9);

    // Without a cities row it goes last.
    MainViewControllerPresentation bare;
    // With no cities row in the list, the air row is appended at the end.
    bare.addHourlyRow({});
    bare.updatePollution(pollution());
    EXPECT_EQ(bare.rows.last().identifier, "DailyWeatherTableViewCell");
}

TEST_F(RowModelTest, PollutionBlocksShowTheFourPollutantsWithTheirUnit) {
    presentation.updatePollution(pollution());
    const auto* air = presentation.rows[0].as<DailyWeatherTableViewCellPresentation>();
    ASSERT_NE(air, nullptr);
    const QString unit = QString::fromUtf8("\u03bcg/m3");
    EXPECT_EQ(air->sectionTitle, "Pollution");
    DailyWeatherSubCellPresenter main;
    main.icon = "air-quality";
    main.title = "Air Quality: Fair";
    // The main block names carbon monoxide. The four detail blocks follow in the order no2, pm10,
    // o3, pm25, with the unit inside the title text and no separate unit field.
    main.subTitle = "Carbon monoxide: 201.94 " + unit;
    EXPECT_EQ(air->mainInfo, main);
    const QList<std::array<QString, 3>> expected = {
        {"no2", "0.77 " + unit, "Nitrogen dioxide"},
        {"pm10", "0.54 " + unit, "Coarse particulate matter"},
        {"o3", "68.66 " + unit, "Ozone"},
        {"pm25", "0.5 " + unit, "Fine particles matter"},
    };
    ASSERT_EQ(air->detailsInfo->size(), 4);
    for (int i = 0; i < 4; ++i) {
        const DailyWeatherSubCellPresenter& block = (*air->detailsInfo)[i];
        EXPECT_EQ(block.icon, expected[i][0]);
        EXPECT_EQ(block.title, expected[i][1]);
        EXPECT_EQ(block.subTitle, expected[i][2]);
        EXPECT_FALSE(block.titleUnit.has_value());
    }

    PollutionModel onlyIndex;
    onlyIndex.aqi = 9;
    MainViewControllerPresentation p;
    // An index of 9 has no label, so the title ends after the colon. With no pollutant values
    // there is no subtitle, and the details list exists but is empty.
    p.updatePollution(onlyIndex);
    const auto* bare = p.rows[0].as<DailyWeatherTableViewCellPresentation>();
    EXPECT_EQ(bare->mainInfo->title, "Air Quality: ");
    EXPECT_FALSE(bare->mainInfo->subTitle.has_value());
    ASSERT_TRUE(bare->detailsInfo.has_value());
    EXPECT_TRUE(bare->detailsInfo->isEmpty());
}

TEST(RowModelValueText, RoundsToHundredthsAndKeepsADecimalPoint) {
    // r2 rounds to two decimals, drops trailing zeros and keeps at least one digit after the
    // point, so 300 gives "300.0" and 0.004 gives "0.0". Halves round up as written in decimal:
    // 2.675 gives "2.68" although its nearest double lies just below 2.675, and 0.1 + 0.2 gives
    // "0.3".
    const std::pair<double, const char*> cases[] = {
        {201.94, "201.94"}, {0.5, "0.5"},       {300, "300.0"},        {0.125, "0.13"}, {20, "20.0"},
        {0.004, "0.0"},     {0.1 + 0.2, "0.3"}, {1234.567, "1234.57"}, {2.675, "2.68"}, {0, "0.0"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(MainViewControllerPresentation::r2(value), text) << value;
}

TEST_F(RowModelTest, ArabicInterfaceKeepsTheOrderAndImageNames) {
    // Arabic becomes the preferred language and the translations are reloaded before the rows are
    // built.
    UserDefaults::standard().setObject(QVariantList{QString("ar")}, "AppleLanguages");
    Localization::reload();
    presentation.update(fullModel(true), cities, false);
    presentation.updatePollution(pollution());
    const QStringList ids = [&] {
        QStringList out;
        for (const auto& row : presentation.rows) out << row.identifier;
        return out;
    }();
    const QString hourlyTitle = *presentation.rows[2].as<TimeTableCellPresentation>()->title;
    const QString prayerTitle = *presentation.rows[4].as<TimeTableCellPresentation>()->title;
    const auto details = *presentation.rows[7].as<DailyWeatherTableViewCellPresentation>()->detailsInfo;
    // The values are copied out first and the language setting is restored before the checks, so
    // later tests run in the default language.
    UserDefaults::standard().removeObject("AppleLanguages");
    Localization::reload();

    EXPECT_EQ(ids, (QStringList{"WeatherCell", "SunRiseSetWindCell", "TimeCell", "TemperatureRangesCell",
                                "TimeCell", "QiblaCell", "CompassCell", "DailyWeatherTableViewCell",
                                "CitiesCell"}));
    EXPECT_EQ(presentation.prayerIndex, 4);
    EXPECT_EQ(hourlyTitle, QString::fromUtf8("توقعات 24 ساعة"));
    EXPECT_TRUE(prayerTitle.startsWith(QString::fromUtf8("مواقيت الصلاة")));
    // The pollutant icon names stay the same under the Arabic interface.
    EXPECT_EQ(details[1].icon, "pm10");
    EXPECT_EQ(details[3].icon, "pm25");
}

}  // namespace
