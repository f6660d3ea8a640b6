#include "Screens/Sheets/DailyPoupViewPresenter.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "Platform/Foundation/Localization.h"
#include "Screens/Common/DisplayHelpers.h"
#include "Screens/Forecast/Cells/CellText.h"

namespace kestrova {

namespace {

// The service's metric speeds are metres per second; people read wind in km/h.
constexpr float kilometresPerHourPerMetrePerSecond = 3.6f;

// A whole-degree temperature with its sign, or nothing when the value is no number. In an
// Arabic line "-3°" stays in its reading order.
std::optional<QString> degreesText(float value) {
    const QString rounded = roundedText(value);
    if (rounded == QLatin1String("-")) return std::nullopt;
    return leftToRightRun(rounded + QStringLiteral("°"));
}

std::optional<QString> suffixed(const std::optional<QString>& text, const QString& suffix) {
    if (!text) return std::nullopt;
    return *text + suffix;
}

// A shown dew point keeps its tenths ("12.4°"), and its sign in an Arabic line.
std::optional<QString> plainDegreesText(float value) {
    const std::optional<QString> plain = DailyPoupViewPresenter::plainText(value);
    if (!plain) return std::nullopt;
    return leftToRightRun(*plain + QStringLiteral("°"));
}

// The whole and the fractional digits of a fraction times 100, moved in its shortest
// decimal text rather than multiplied: a percentage the service sent as 15 is kept as the
// float 0.15, and 0.15f * 100 is 15.000001 (0.53f * 100 is 52.999996), which is no value
// anyone sent. Nothing for a value that is not a finite number.
struct PercentDigits {
    bool negative = false;
    QString whole, fraction;  // whole without leading zeros ("0" at least), fraction may be empty
};

std::optional<PercentDigits> percentDigits(float fraction) {
    if (!std::isfinite(fraction)) return std::nullopt;
    // Fixed notation of the shortest digits that read back as this float; at most 39
    // integer digits or 45 leading fraction zeros and 9 digits, so the buffer holds it.
    char buffer[96];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, fraction, std::chars_format::fixed);
    if (error != std::errc()) return std::nullopt;
    QString text = QString::fromLatin1(buffer, end - buffer);
    PercentDigits digits;
    if (text.startsWith(QLatin1Char('-'))) {
        digits.negative = true;
        text.remove(0, 1);
    }
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? text : text.left(point);
    QString after = point < 0 ? QString() : text.mid(point + 1);
    while (after.size() < 2) after += QLatin1Char('0');
    whole += after.left(2);
    digits.fraction = after.mid(2);
    qsizetype zeros = 0;
    while (zeros < whole.size() - 1 && whole.at(zeros) == QLatin1Char('0')) ++zeros;
    digits.whole = whole.mid(zeros);
    if (digits.whole == QLatin1String("0") && digits.fraction.isEmpty()) digits.negative = false;
    return digits;
}

std::optional<float> scaled(const std::optional<float>& value, float factor) {
    if (!value) return std::nullopt;
    return *value * factor;
}

// The text of a value that may be absent.
template <class Format>
std::optional<QString> textOf(const std::optional<float>& value, Format format) {
    if (!value) return std::nullopt;
    return format(*value);
}

std::optional<float> roundedTo(float value, float scale) {
    if (!std::isfinite(value)) return std::nullopt;
    const float rounded = std::round(value * scale) / scale;  // halves away from zero
    if (!std::isfinite(rounded)) return std::nullopt;
    return rounded;
}

DailyWeatherSubCellPresenter item(const std::optional<QString>& icon, const std::optional<QString>& title,
                                  const std::optional<QString>& subTitle) {
    DailyWeatherSubCellPresenter block;
    block.icon = icon;
    block.title = title;
    block.subTitle = subTitle;
    return block;
}

// "Min 14° Max 28°" of a pair of temperatures, nothing unless both are numbers.
std::optional<QString> rangeText(const std::optional<float>& low, const std::optional<float>& high) {
    if (!low || !high) return std::nullopt;
    const std::optional<QString> lowText = degreesText(*low);
    const std::optional<QString> highText = degreesText(*high);
    if (!lowText || !highText) return std::nullopt;
    return L("Min") + QLatin1Char(' ') + *lowText + QLatin1Char(' ') + L("Max") + QLatin1Char(' ') +
           *highText;
}

std::optional<QString> iconOf(const DailyWeather& day) {
    return day.weather ? day.weather->icon : std::nullopt;
}

}  // namespace

std::optional<QString> DailyPoupViewPresenter::plainText(float value) {
    if (!std::isfinite(value)) return std::nullopt;
    // Fixed notation of the shortest digits that read back as this float; a float has
    // at most 39 integer digits, so the buffer always holds it.
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc()) return std::nullopt;
    QString text = QString::fromLatin1(buffer, end - buffer);
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

std::optional<QString> DailyPoupViewPresenter::percentText(float fraction) {
    const std::optional<PercentDigits> digits = percentDigits(fraction);
    if (!digits) return std::nullopt;
    return (digits->negative ? QStringLiteral("-") : QString()) + digits->whole + QLatin1Char('.') +
           (digits->fraction.isEmpty() ? QStringLiteral("0") : digits->fraction);
}

std::optional<QString> DailyPoupViewPresenter::wholePercentText(float fraction) {
    const std::optional<PercentDigits> digits = percentDigits(fraction);
    if (!digits) return std::nullopt;
    // Truncated toward zero, so -0.004 is 0, not -0; beyond 64 bits no whole number shows.
    if (digits->whole.size() > 18) return std::nullopt;
    const bool negative = digits->negative && digits->whole != QLatin1String("0");
    return (negative ? QStringLiteral("-") : QString()) + digits->whole;
}

std::optional<QString> DailyPoupViewPresenter::twoDecimalText(float value) {
    const std::optional<float> rounded = roundedTo(value, 100.0f);
    return rounded ? plainText(*rounded) : std::nullopt;
}

std::optional<QString> DailyPoupViewPresenter::oneDecimalText(float value) {
    const std::optional<float> rounded = roundedTo(value, 10.0f);
    return rounded ? plainText(*rounded) : std::nullopt;
}

std::optional<QString> DailyPoupViewPresenter::wholeNumberText(float value) {
    const float truncated = std::trunc(value);
    // Beyond the 64-bit range (or not a number) there is no whole number to show.
    if (!std::isfinite(truncated) || truncated >= 9.2233720368547758e18f ||
        truncated < -9.2233720368547758e18f)
        return std::nullopt;
    return QString::number(qint64(truncated));
}

void DailyPoupViewPresenter::addWeatherSection(const DailyWeather& day) {
    DailyWeatherTableViewCellPresentation section;
    section.sectionTitle = L("Weather") + QLatin1Char(' ') + (day.dt ? weekdayName(*day.dt) : QString());

    DailyWeatherSubCellPresenter main;
    main.icon = iconOf(day);
    main.title = day.weather ? day.weather->description : std::nullopt;
    if (day.dt) main.subTitle = dateTimeText(*day.dt);
    section.mainInfo = main;

    QList<DailyWeatherSubCellPresenter> details;
    if (const auto range = rangeText(day.tempMin, day.tempMax))
        details.append(item(QStringLiteral("043-warm"), range, L("Temp")));
    if (const auto feels = rangeText(day.apparentTemperatureMin, day.apparentTemperatureMax))
        details.append(item(QStringLiteral("042-cold"), feels, L("Feels Like")));
    if (const auto clouds = suffixed(textOf(day.cloudCover, percentText), QStringLiteral("%")))
        details.append(item(QStringLiteral("037-cloudy-2"), clouds, L("Counds in the sky")));
    if (const auto visibility = suffixed(textOf(day.visibility, oneDecimalText), QStringLiteral(" km")))
        details.append(item(QStringLiteral("visibility"), visibility, L("Visibility")));
    section.detailsInfo = details;
    rows.append(section);
}

void DailyPoupViewPresenter::addPrecipitationSection(const DailyWeather& day) {
    DailyWeatherTableViewCellPresentation section;
    section.sectionTitle = L("Precipitation");

    DailyWeatherSubCellPresenter main;
    main.icon = QStringLiteral("028-drop");
    main.title = textOf(day.precipIntensity, twoDecimalText);
    main.titleUnit = L("mm");
    main.subTitle = suffixed(textOf(day.precipIntensityMax, twoDecimalText), QLatin1Char(' ') + L("mm Max"));
    section.mainInfo = main;

    QList<DailyWeatherSubCellPresenter> details;
    if (const auto humidity = suffixed(textOf(day.humidity, percentText), QStringLiteral("%")))
        details.append(item(QStringLiteral("025-humidity"), humidity, L("Humidity")));
    if (const auto chance = suffixed(textOf(day.precipProbability, wholePercentText), QStringLiteral("%")))
        details.append(item(QStringLiteral("048-umbrella"), chance, L("Chance")));
    if (const auto dew = textOf(day.dewPoint, plainDegreesText))
        details.append(item(QStringLiteral("028-drop"), dew, L("Dew Point")));
    details.append(item(iconOf(day), day.precipType ? L(*day.precipType) : L("N/A"), L("Perception")));
    section.detailsInfo = details;
    rows.append(section);
}

void DailyPoupViewPresenter::addWindSection(const DailyWeather& day) {
    DailyWeatherTableViewCellPresentation section;
    section.sectionTitle = L("Wind");
    const QString unit = L("km/h");

    DailyWeatherSubCellPresenter main;
    main.icon = QStringLiteral("049-windy-2");
    main.title = textOf(scaled(day.windSpeed, kilometresPerHourPerMetrePerSecond), oneDecimalText);
    main.titleUnit = unit;
    if (const auto gust = textOf(scaled(day.windGust, kilometresPerHourPerMetrePerSecond), oneDecimalText))
        main.subTitle = L("Gusts") + QLatin1Char(' ') + *gust + QLatin1Char(' ') + unit;
    section.mainInfo = main;

    QList<DailyWeatherSubCellPresenter> details;
    if (day.windBearing)
        details.append(item(std::nullopt, L(windDirectionName(*day.windBearing)), L("Direction")));
    if (const auto pressure = textOf(day.pressure, plainText))
        details.append(item(QStringLiteral("airp"), pressure, L("Pressure")));
    section.detailsInfo = details;
    rows.append(section);
}

void DailyPoupViewPresenter::addEarthSection(const DailyWeather& day) {
    DailyWeatherTableViewCellPresentation section;
    section.sectionTitle = L("Earth");

    DailyWeatherSubCellPresenter main;
    main.icon = QStringLiteral("01d");
    main.title = textOf(day.uvIndex, oneDecimalText);
    main.titleUnit = QStringLiteral("uvi");
    main.subTitle = L("UV Index");
    section.mainInfo = main;

    QList<DailyWeatherSubCellPresenter> details;
    if (day.sunriseTime)
        details.append(item(QStringLiteral("sunrise"), timeText(*day.sunriseTime), L("Sunrise")));
    if (day.sunsetTime)
        details.append(item(QStringLiteral("sunset"), timeText(*day.sunsetTime), L("Sunset")));
    if (day.moonPhase)
        if (const std::optional<QString> phase = moonPhaseName(*day.moonPhase))
            details.append(item(QStringLiteral("01n"), *phase, L("Moon Phase")));
    if (const auto ozone = textOf(day.ozone, plainText))
        details.append(item(QStringLiteral("ozone"), ozone, L("Ozone")));
    section.detailsInfo = details;
    rows.append(section);
}

}  // namespace kestrova
