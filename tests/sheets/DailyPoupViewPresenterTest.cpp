// The day sheet's four sections from one forecast day: which items show, in which order,
// with which icons and texts, and the number rules behind the texts.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <cmath>
#include <limits>

#include "PrivateDefaultsTest.h"
#include "Screens/Sheets/DailyPoupViewPresenter.h"

namespace kestrova::testing {
namespace {

// NaN and infinity feed the refusal cases: each text rule is expected to give nothing for them.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Wednesday 17 December 2025, 12:00 in the place's shifted time.
constexpr qint64 noon = 1765972800;

// One detail item reduced to its three optional texts, so whole sections compare with ==; a
// missing text equals only another missing text.
struct Item {
    std::optional<QString> icon, title, subTitle;
    friend bool operator==(const Item&, const Item&) = default;
};

void PrintTo(const Item& item, std::ostream* os) {
    *os << "{" << item.icon.value_or("<none>").toStdString() << " | "
        << item.title.value_or("<none>").toStdString() << " | "
        << item.subTitle.value_or("<none>").toStdString() << "}";
}

// Flattens a section's detail items in their on-screen order. A section without details gives an
// empty list, so this helper cannot tell absent details from an empty list.
QList<Item> itemsOf(const DailyWeatherTableViewCellPresentation& section) {
    QList<Item> items;
    for (const DailyWeatherSubCellPresenter& d :
         section.detailsInfo.value_or(QList<DailyWeatherSubCellPresenter>{}))
        items.append({d.icon, d.title, d.subTitle});
    return items;
}

// A day with every field set, chosen so each rule meets a non-trivial value: 14.6 and 27.9 round
// to 15 and 28, 30.5 rounds to 31, 9.96 km shows as 10.0 and 1.256 mm as 1.26.
DailyWeather fullDay() {
    DailyWeather day;
    day.dt = noon;
    WeatherDetails details;
    details.icon = "10d";
    details.description = "light rain";
    day.weather = details;
    day.tempMin = 14.6f;
    day.tempMax = 27.9f;
    day.apparentTemperatureMin = -0.6f;
    day.apparentTemperatureMax = 30.5f;
    day.cloudCover = 0.2f;
    day.visibility = 9.96f;
    day.precipIntensity = 1.256f;
    day.precipIntensityMax = 3.0f;
    day.humidity = 0.65f;
    day.precipProbability = 0.4f;
    day.dewPoint = 12.4f;
    day.precipType = "rain";
    day.windSpeed = 5.0f;
    day.windGust = 9.0f;
    day.windBearing = 12;
    day.pressure = 1013.0f;
    day.uvIndex = 6.04f;
    day.sunriseTime = noon - 6 * 3600 + 25 * 60;  // 6:25 AM
    day.sunsetTime = noon + 5 * 3600 + 1 * 60;    // 5:01 PM
    day.moonPhase = 0.5f;
    day.ozone = 280.5f;
    return day;
}

// Adds the sections in the fixed order the tests index by: 0 weather, 1 precipitation, 2 wind, 3
// earth.
DailyPoupViewPresenter allSections(const DailyWeather& day) {
    DailyPoupViewPresenter presenter;
    presenter.addWeatherSection(day);
    presenter.addPrecipitationSection(day);
    presenter.addWindSection(day);
    presenter.addEarthSection(day);
    return presenter;
}

using Presenter = DailyPoupViewPresenter;
using CellsPresenterTest = PrivateDefaultsTest;

// Each rule maps a float to optional text and gives nothing for NaN, infinity or a value it cannot
// scale. Plain shows the value with at least one decimal and no float residue (0.65f x 100 gives
// 65.0). Two- and one-decimal round halves away from zero (0.125 to 0.13, -2.25 to -2.3) and trim
// to a single trailing zero (2.0). Whole number truncates toward zero (-3.7 to -3), and -0.6 gives
// 0 rather than -0.
TEST_F(CellsPresenterTest, NumberTextsFollowTheirRules) {
    struct Case {
        // Points at one of the presenter's static text functions, so all four rules share one
        // table.
        std::optional<QString> (*rule)(float);
        const char* name;
        float value;
        std::optional<QString> expected;
    } cases[] = {
        {Presenter::plainText, "plain", 65.0f, "65.0"},
        {Presenter::plainText, "plain", 1013.0f, "1013.0"},
        {Presenter::plainText, "plain", 0.25f, "0.25"},
        {Presenter::plainText, "plain", 0.65f * 100.0f, "65.0"},
        {Presenter::plainText, "plain", 280.5f, "280.5"},
        {Presenter::plainText, "plain", -0.0f, "0.0"},
        {Presenter::plainText, "plain", 123456.7f, "123456.7"},
        {Presenter::plainText, "plain", 16777216.0f, "16777216.0"},
        {Presenter::plainText, "plain", nan, std::nullopt},
        {Presenter::plainText, "plain", inf, std::nullopt},
        {Presenter::twoDecimalText, "two decimals", 1.256f, "1.26"},
        {Presenter::twoDecimalText, "two decimals", 2.0f, "2.0"},
        {Presenter::twoDecimalText, "two decimals", 0.125f, "0.13"},
        {Presenter::twoDecimalText, "two decimals", -1.256f, "-1.26"},
        {Presenter::twoDecimalText, "two decimals", nan, std::nullopt},
        {Presenter::twoDecimalText, "two decimals", 3e38f, std::nullopt},  // x 100 leaves the float range
        {Presenter::oneDecimalText, "one decimal", 5.26f, "5.3"},
        {Presenter::oneDecimalText, "one decimal", 7.0f, "7.0"},
        {Presenter::oneDecimalText, "one decimal", 6.04f, "6.0"},
        {Presenter::oneDecimalText, "one decimal", -2.25f, "-2.3"},
        {Presenter::oneDecimalText, "one decimal", inf, std::nullopt},
        {Presenter::wholeNumberText, "whole number", 21.9f, "21"},
        {Presenter::wholeNumberText, "whole number", -3.7f, "-3"},
        {Presenter::wholeNumberText, "whole number", -0.6f, "0"},
        {Presenter::wholeNumberText, "whole number", 0.4f * 100.0f, "40"},
        {Presenter::wholeNumberText, "whole number", 1e30f, std::nullopt},
        {Presenter::wholeNumberText, "whole number", nan, std::nullopt},
    };
    // Every case runs even after a failure, and the message names the rule and the input.
    for (const Case& c : cases) EXPECT_EQ(c.rule(c.value), c.expected) << c.name << " of " << c.value;
}

// Checks the full day text by text; each item list is compared in order, so reordering a section's
// items fails here.
TEST_F(CellsPresenterTest, AFullDayGivesFourSectionsWithFourFourTwoAndFourItems) {
    const DailyPoupViewPresenter presenter = allSections(fullDay());
    ASSERT_EQ(presenter.rows.size(), 4);
    const auto& weather = presenter.rows[0];
    const auto& precipitation = presenter.rows[1];
    const auto& wind = presenter.rows[2];
    const auto& earth = presenter.rows[3];

    // The title joins the section name with the weekday of dt.
    EXPECT_EQ(weather.sectionTitle, QString("Weather Wed"));
    ASSERT_TRUE(weather.mainInfo);
    EXPECT_EQ(weather.mainInfo->icon, QString("10d"));
    EXPECT_EQ(weather.mainInfo->title, QString("light rain"));
    EXPECT_EQ(weather.mainInfo->titleUnit, std::nullopt);
    EXPECT_EQ(weather.mainInfo->subTitle, QString("12:00 PM  \u2022  17 Dec 2025"));
    // Temperatures are whole degrees, rounded halves away from zero like everywhere on screen.
    EXPECT_EQ(itemsOf(weather), (QList<Item>{{"043-warm", "Min 15° Max 28°", "Temperature"},
                                             {"042-cold", "Min -1° Max 31°", "Feels Like"},
                                             {"037-cloudy-2", "20.0%", "Clouds in the sky"},
                                             {"visibility", "10.0 km", "Visibility"}}));

    EXPECT_EQ(precipitation.sectionTitle, QString("Precipitation"));
    ASSERT_TRUE(precipitation.mainInfo);
    EXPECT_EQ(precipitation.mainInfo->icon, QString("028-drop"));
    EXPECT_EQ(precipitation.mainInfo->title, QString("1.26"));
    EXPECT_EQ(precipitation.mainInfo->titleUnit, QString("mm"));
    EXPECT_EQ(precipitation.mainInfo->subTitle, QString("3.0 mm max"));
    // Humidity keeps one decimal (0.65 gives 65.0%) and chance is a truncated whole percent (0.4
    // gives 40%); the type item borrows the condition's icon and shows the type capitalised.
    EXPECT_EQ(itemsOf(precipitation), (QList<Item>{{"025-humidity", "65.0%", "Humidity"},
                                                   {"048-umbrella", "40%", "Chance"},
                                                   {"028-drop", "12.4°", "Dew Point"},
                                                   {"10d", "Rain", "Precipitation type"}}));

    // Speeds come in metres per second and show in km/h.
    EXPECT_EQ(wind.sectionTitle, QString("Wind"));
    ASSERT_TRUE(wind.mainInfo);
    EXPECT_EQ(wind.mainInfo->icon, QString("049-windy-2"));
    // 5.0 m/s x 3.6 gives 18.0 km/h; the gust of 9.0 x 3.6 gives 32.4.
    EXPECT_EQ(wind.mainInfo->title, QString("18.0"));
    EXPECT_EQ(wind.mainInfo->titleUnit, QString("km/h"));
    EXPECT_EQ(wind.mainInfo->subTitle, QString("Gusts 32.4 km/h"));
    // The direction item carries no icon; bearing 12 shows as NNE.
    EXPECT_EQ(itemsOf(wind),
              (QList<Item>{{std::nullopt, "NNE", "Direction"}, {"airp", "1013.0", "Pressure"}}));

    EXPECT_EQ(earth.sectionTitle, QString("Earth"));
    ASSERT_TRUE(earth.mainInfo);
    EXPECT_EQ(earth.mainInfo->icon, QString("01d"));
    // UV 6.04 rounds to one decimal, 6.0, under the fixed subtitle.
    EXPECT_EQ(earth.mainInfo->title, QString("6.0"));
    EXPECT_EQ(earth.mainInfo->titleUnit, QString("uvi"));
    EXPECT_EQ(earth.mainInfo->subTitle, QString("UV Index"));
    // Sunrise and sunset show as 12-hour clock times, phase 0.5 is named Full Moon, and ozone
    // keeps its plain value 280.5.
    EXPECT_EQ(itemsOf(earth), (QList<Item>{{"sunrise", "6:25 AM", "Sunrise"},
                                           {"sunset", "5:01 PM", "Sunset"},
                                           {"01n", "Full Moon", "Moon Phase"},
                                           {"ozone", "280.5", "Ozone"}}));
}

// A cleared optional drops its item rather than showing empty text, except the precipitation type,
// which shows N/A. Main blocks keep their icon and static subtitle while the values they lose
// become nothing.
TEST_F(CellsPresenterTest, AbsentValuesLeaveTheirItemsOutAndTheMainBlocksEmpty) {
    DailyWeather day = fullDay();
    day.precipIntensity.reset();
    day.precipIntensityMax.reset();
    day.precipType.reset();
    day.dewPoint.reset();
    day.uvIndex.reset();
    day.visibility.reset();
    day.ozone.reset();
    day.moonPhase.reset();
    const DailyPoupViewPresenter presenter = allSections(day);
    ASSERT_EQ(presenter.rows.size(), 4);

    const QList<Item> weather = itemsOf(presenter.rows[0]);
    // With visibility gone, three items remain and clouds comes last.
    ASSERT_EQ(weather.size(), 3);
    EXPECT_EQ(weather[2].subTitle, QString("Clouds in the sky"));

    const auto& precipitation = presenter.rows[1];
    EXPECT_EQ(precipitation.mainInfo->icon, QString("028-drop"));
    EXPECT_EQ(precipitation.mainInfo->title, std::nullopt);
    EXPECT_EQ(precipitation.mainInfo->subTitle, std::nullopt);
    EXPECT_EQ(itemsOf(precipitation), (QList<Item>{{"025-humidity", "65.0%", "Humidity"},
                                                   {"048-umbrella", "40%", "Chance"},
                                                   {"10d", "N/A", "Precipitation type"}}));

    const auto& earth = presenter.rows[3];
    EXPECT_EQ(earth.mainInfo->icon, QString("01d"));
    EXPECT_EQ(earth.mainInfo->title, std::nullopt);
    EXPECT_EQ(earth.mainInfo->subTitle, QString("UV Index"));
    const QList<Item> earthItems = itemsOf(earth);
    // Moon phase and ozone are gone, leaving sunrise then sunset.
    ASSERT_EQ(earthItems.size(), 2);
    EXPECT_EQ(earthItems[0].icon, QString("sunrise"));
    EXPECT_EQ(earthItems[1].icon, QString("sunset"));
}

TEST_F(CellsPresenterTest, SingleValueCases) {
    // Each case changes one field of the full day and looks up one item by icon in one section; an
    // expected title of nothing means no item with that icon shows. For example, phase 1.0 gets no
    // name while 0.1 is New Moon, and bearing 200 gives SSW.
    struct Case {
        const char* what;
        void (*change)(DailyWeather&);
        // Section index, in the order allSections adds them.
        int section;
        std::optional<QString> icon;   // the item looked for
        std::optional<QString> title;  // nothing: the item is left out
    } cases[] = {
        {"chance 1", [](DailyWeather& d) { d.precipProbability = 1.0f; }, 1, "048-umbrella", "100%"},
        {"chance 0", [](DailyWeather& d) { d.precipProbability = 0.0f; }, 1, "048-umbrella", "0%"},
        {"chance not a number", [](DailyWeather& d) { d.precipProbability = nan; }, 1, "048-umbrella",
         std::nullopt},
        {"humidity 0.65", [](DailyWeather& d) { d.humidity = 0.65f; }, 1, "025-humidity", "65.0%"},
        {"clouds 0.2", [](DailyWeather& d) { d.cloudCover = 0.2f; }, 0, "037-cloudy-2", "20.0%"},
        {"temperature not a number", [](DailyWeather& d) { d.tempMax = nan; }, 0, "043-warm", std::nullopt},
        {"feels like without its low", [](DailyWeather& d) { d.apparentTemperatureMin.reset(); }, 0,
         "042-cold", std::nullopt},
        {"dew point -0.4", [](DailyWeather& d) { d.dewPoint = -0.4f; }, 1, "028-drop", "-0.4°"},
        {"moon 1.0 has no name", [](DailyWeather& d) { d.moonPhase = 1.0f; }, 3, "01n", std::nullopt},
        {"moon 0.1", [](DailyWeather& d) { d.moonPhase = 0.1f; }, 3, "01n", "New Moon"},
        {"no bearing", [](DailyWeather& d) { d.windBearing.reset(); }, 2, std::nullopt, std::nullopt},
        {"bearing 200", [](DailyWeather& d) { d.windBearing = 200; }, 2, std::nullopt, "SSW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DailyWeather day = fullDay();
        c.change(day);
        const QList<Item> items = itemsOf(allSections(day).rows[c.section]);
        std::optional<Item> found;
        // The last match wins. The dew-point item shares its icon with the precipitation main
        // block, but only detail items are searched. With no bearing, no item has a null icon, so
        // nothing is found.
        for (const Item& item : items)
            if (item.icon == c.icon) found = item;
        // An item not found and an expected absent title both compare as nullopt.
        EXPECT_EQ(found ? found->title : std::nullopt, c.title);
        // No single change may push a section past four items.
        EXPECT_LE(items.size(), 4);
    }
}

// The percentages as the daily answer sends them: humidity and clouds in whole percent, the
// chance of precipitation as a fraction. What shows is what was sent, without float residue.
TEST_F(CellsPresenterTest, PercentagesShowTheServicesValues) {
    // member is the JSON key of the daily element; value is JSON text, so numbers and strings take
    // the same path.
    struct Case {
        const char* member;  // of the daily answer's element
        const char* value;   // as JSON
        const char* icon;    // the item that shows it
        int section;
        std::optional<QString> title;
    } cases[] = {
        {"humidity", "15", "025-humidity", 1, "15.0%"},
        {"humidity", "53", "025-humidity", 1, "53.0%"},
        {"humidity", "65", "025-humidity", 1, "65.0%"},
        {"humidity", "7", "025-humidity", 1, "7.0%"},
        {"humidity", "100", "025-humidity", 1, "100.0%"},
        {"humidity", "0", "025-humidity", 1, "0.0%"},
        {"humidity", "57.5", "025-humidity", 1, "57.5%"},
        {"clouds", "20", "037-cloudy-2", 0, "20.0%"},
        {"clouds", "29", "037-cloudy-2", 0, "29.0%"},
        {"clouds", "58", "037-cloudy-2", 0, "58.0%"},
        {"clouds", "100", "037-cloudy-2", 0, "100.0%"},
        {"pop", "0.53", "048-umbrella", 1, "53%"},
        {"pop", "0.4", "048-umbrella", 1, "40%"},
        {"pop", "0.29", "048-umbrella", 1, "29%"},
        {"pop", "0.57", "048-umbrella", 1, "57%"},
        {"pop", "0.575", "048-umbrella", 1, "57%"},  // truncated, not rounded
        {"pop", "1", "048-umbrella", 1, "100%"},
        {"pop", "0", "048-umbrella", 1, "0%"},
        {"pop", "0.001", "048-umbrella", 1, "0%"},
        {"pop", "\"0.4\"", "048-umbrella", 1, std::nullopt},  // not a number: no item
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " " + c.value);
        // Every element starts with humidity 50 and clouds 40, so the sections fill; the case then
        // overwrites one member.
        QJsonObject element{{"dt", 1765972800}, {"humidity", 50}, {"clouds", 40}};
        // Wrapping the literal in brackets lets QJsonDocument parse a bare number or string, which
        // it only accepts inside an array or object.
        element[QLatin1String(c.member)] =
            QJsonDocument::fromJson(QByteArray("[") + c.value + "]").array().at(0);
        // The element goes through the same JSON parsing as a service answer: clouds 20 shows as
        // 20.0%, humidity 57.5 as 57.5%, pop 0.575 truncates to 57%, and a string pop leaves the
        // chance item out.
        const DailyWeather day(JSON::parse(QJsonDocument(element).toJson()), 0);
        std::optional<QString> shown;
        for (const Item& item : itemsOf(allSections(day).rows[c.section]))
            if (item.icon == QString::fromLatin1(c.icon)) shown = item.title;
        EXPECT_EQ(shown, c.title);
    }
}

// Fractions from the on-device source, and the edges of the percentage texts.
TEST_F(CellsPresenterTest, PercentTextsMoveTheDecimalDigits) {
    // percent is fraction x 100 under the plain rule, and whole truncates it: 0.653 gives 65.3 and
    // 65, 0.005 gives 0.5 and 0, -0.004 gives -0.4 and 0, and 12.34 gives 1234.0.
    struct Case {
        float fraction;
        std::optional<QString> percent, whole;
    } cases[] = {
        {0.15f, "15.0", "15"},
        {0.53f, "53.0", "53"},
        {0.65f, "65.0", "65"},
        {0.2f, "20.0", "20"},
        {0.4f, "40.0", "40"},
        {1.0f, "100.0", "100"},
        {0.0f, "0.0", "0"},
        {-0.0f, "0.0", "0"},
        {0.653f, "65.3", "65"},
        {0.005f, "0.5", "0"},
        {0.29f, "29.0", "29"},
        {1.5f, "150.0", "150"},
        {-0.25f, "-25.0", "-25"},
        {-0.004f, "-0.4", "0"},
        {12.34f, "1234.0", "1234"},
        {nan, std::nullopt, std::nullopt},
        {inf, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Presenter::percentText(c.fraction), c.percent) << c.fraction;
        EXPECT_EQ(Presenter::wholePercentText(c.fraction), c.whole) << c.fraction;
    }
}

// The dew point follows the plain rule plus a degree sign rather than one-decimal rounding, so
// 21.25 stays 21.25° and 12.0 keeps its .0.
TEST_F(CellsPresenterTest, TheDewPointKeepsItsTenths) {
    struct Case {
        float dewPoint;
        QString shown;
    } cases[] = {{12.4f, "12.4°"}, {12.0f, "12.0°"}, {-3.5f, "-3.5°"}, {0.1f, "0.1°"}, {21.25f, "21.25°"}};
    for (const Case& c : cases) {
        DailyWeather day = fullDay();
        day.dewPoint = c.dewPoint;
        const QList<Item> items = itemsOf(allSections(day).rows[1]);
        // The dew point is the third item only while humidity and chance are both present, as in
        // the full day.
        ASSERT_GE(items.size(), 3);
        EXPECT_EQ(items[2], (Item{"028-drop", c.shown, "Dew Point"})) << c.dewPoint;
    }
    // The Arabic text is wrapped in the Unicode left-to-right isolate and pop-directional-isolate
    // marks, U+2066 and U+2069.
    useLanguage("ar");
    DailyWeather day = fullDay();
    day.dewPoint = -3.5f;
    // In an Arabic line the sign stays before the number.
    EXPECT_EQ(itemsOf(allSections(day).rows[1])[2].title, QString(QChar(0x2066)) + "-3.5°" + QChar(0x2069));
}

// A wind of 5.26/3.6 m/s converts back to about 5.26 km/h and rounds to 5.3. Without a gust or a
// maximum intensity, the subtitles become nothing while the titles stay.
TEST_F(CellsPresenterTest, MainBlockValuesWithUnits) {
    DailyWeather day = fullDay();
    day.windSpeed = 5.26f / 3.6f;  // 5.26 km/h
    day.windGust.reset();
    day.precipIntensityMax.reset();
    const DailyPoupViewPresenter presenter = allSections(day);
    EXPECT_EQ(presenter.rows[2].mainInfo->title, QString("5.3"));
    EXPECT_EQ(presenter.rows[2].mainInfo->subTitle, std::nullopt);
    EXPECT_EQ(presenter.rows[1].mainInfo->title, QString("1.26"));
    EXPECT_EQ(presenter.rows[1].mainInfo->subTitle, std::nullopt);
}

// Without dt, the title keeps the space before an empty weekday. Without a condition, the weather
// main block is empty throughout and the type item loses the icon it takes from the condition.
TEST_F(CellsPresenterTest, ADayWithoutDateOrConditionKeepsItsTitleAndMainBlock) {
    DailyWeather day = fullDay();
    day.dt.reset();
    day.weather.reset();
    const DailyPoupViewPresenter presenter = allSections(day);
    const auto& weather = presenter.rows[0];
    EXPECT_EQ(weather.sectionTitle, QString("Weather "));
    ASSERT_TRUE(weather.mainInfo);
    EXPECT_EQ(weather.mainInfo->icon, std::nullopt);
    EXPECT_EQ(weather.mainInfo->title, std::nullopt);
    EXPECT_EQ(weather.mainInfo->subTitle, std::nullopt);
    // The type item stays, without an icon.
    const QList<Item> precipitation = itemsOf(presenter.rows[1]);
    EXPECT_EQ(precipitation.last(), (Item{std::nullopt, "Rain", "Precipitation type"}));
}

// A default day still gives all four sections, each with a main block and a detail list; the only
// item left is the type item, showing N/A without an icon.
TEST_F(CellsPresenterTest, ABlankDayStillGivesFourSectionsWithTheirMainBlocks) {
    const DailyPoupViewPresenter presenter = allSections(DailyWeather{});
    ASSERT_EQ(presenter.rows.size(), 4);
    for (const auto& section : presenter.rows) {
        EXPECT_TRUE(section.mainInfo);
        EXPECT_TRUE(section.detailsInfo);
    }
    EXPECT_TRUE(itemsOf(presenter.rows[0]).isEmpty());
    EXPECT_EQ(itemsOf(presenter.rows[1]), (QList<Item>{{std::nullopt, "N/A", "Precipitation type"}}));
    EXPECT_TRUE(itemsOf(presenter.rows[2]).isEmpty());
    EXPECT_TRUE(itemsOf(presenter.rows[3]).isEmpty());
}

// Under Arabic, section names and units come from the Arabic texts, while the temperature item
// still shows Latin digits (15°, 28°).
TEST_F(CellsPresenterTest, ArabicSectionsAreLookedUpWithLatinDigits) {
    useLanguage("ar");
    const DailyPoupViewPresenter presenter = allSections(fullDay());
    EXPECT_TRUE(presenter.rows[0].sectionTitle->startsWith(QString::fromUtf8("الطقس ")));
    EXPECT_EQ(presenter.rows[1].mainInfo->titleUnit, QString::fromUtf8("ملم"));
    const QList<Item> weather = itemsOf(presenter.rows[0]);
    ASSERT_FALSE(weather.isEmpty());
    EXPECT_TRUE(weather[0].title->contains("15°")) << weather[0].title->toStdString();
    EXPECT_TRUE(weather[0].title->contains("28°"));
}

}  // namespace
}  // namespace kestrova::testing
