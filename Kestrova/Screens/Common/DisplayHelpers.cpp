#include "Screens/Common/DisplayHelpers.h"

#include <QHash>
#include <QWidget>
#include <cmath>
#include <limits>
#include <memory>

#include "Platform/Foundation/DateTime.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Fonts.h"
#include "Platform/UI/Label.h"

namespace kestrova {

namespace {
// The current locale with Latin digits; added as a locale keyword so that an identifier
// that already carries keywords stays valid.
QString latinDigitsLocale() { return Locale::withLatinDigits(Locale::currentIdentifier()); }

// Making an ICU formatter (pattern, locale data, symbols) costs far more than formatting with
// it, and the screen texts use a handful of patterns, so each thread keeps the formatters it
// made under everything that shapes them. A language switch gives new keys.
// dayHalves: the AM and PM marks to use, or none for the locale's own.
const DateFormatter& sharedFormatter(const QString& localeId, const TimeZone& zone, const QString& pattern,
                                     const QStringList& dayHalves = {}) {
    thread_local QHash<QString, std::shared_ptr<DateFormatter>> formatters;
    const QString key = QStringList{localeId, zone.identifier(), pattern}.join(QChar(0x1f)) + QChar(0x1e) +
                        dayHalves.join(QChar(0x1f));
    auto it = formatters.constFind(key);
    if (it != formatters.cend()) return **it;
    if (formatters.size() >= 32) formatters.clear();
    auto formatter = std::make_shared<DateFormatter>();
    formatter->setTimeZone(zone);
    formatter->setLocaleIdentifier(localeId);
    if (dayHalves.size() == 2) {
        formatter->setAMSymbol(dayHalves[0]);
        formatter->setPMSymbol(dayHalves[1]);
    }
    formatter->setDateFormat(pattern);
    return **formatters.insert(key, std::move(formatter));
}

// The zone of the model's times; made once, as making a zone asks ICU to look the name up.
const TimeZone& gmtZone() {
    static const TimeZone zone = TimeZone::gmt();
    return zone;
}

// "HH:mm" in ASCII digits, as the prayer-times service writes its times: the minutes of the
// day, or nothing for any other text.
std::optional<int> plainClockMinutes(const QString& text) {
    if (text.size() != 5 || text.at(2) != QLatin1Char(':')) return std::nullopt;
    int digits[4];
    for (int i = 0, k = 0; i < 5; ++i) {
        if (i == 2) continue;
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        digits[k++] = c - u'0';
    }
    const int hour = digits[0] * 10 + digits[1], minute = digits[2] * 10 + digits[3];
    if (hour > 23 || minute > 59) return std::nullopt;
    return hour * 60 + minute;
}

void applyFontTree(QWidget* view) {
    if (auto* label = qobject_cast<Label*>(view)) {
        if (std::optional<QFont> font =
                fontNamed(QString::fromLatin1(kAppFontName), fontPointSize(label->font())))
            label->setFont(*font);
    }
    for (QObject* child : view->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow()) applyFontTree(w);
}
}  // namespace

void applyAppFont(QWidget* root) {
    if (!root) return;
    registerAppFonts();
    applyFontTree(root);
}

QString roundedText(float value) {
    const double rounded = std::round(double(value));  // halves away from zero
    if (!std::isfinite(rounded) || rounded >= 9.2233720368547758e18 || rounded < -9.2233720368547758e18)
        return QStringLiteral("-");
    return QString::number(qint64(rounded));
}

QString prayerTimeText(const QString& text) {
    const QString piece = text.section(QLatin1Char(' '), 0, 0);
    // The service's own form needs no parser: the wall time shown is the one read, so it is
    // formatted as that time of a day in GMT. Any other text goes through the strict parser.
    if (const std::optional<int> minutes = plainClockMinutes(piece))
        return sharedFormatter(latinDigitsLocale(), gmtZone(), QStringLiteral("h:mm a"))
            .string(Date{double(*minutes) * 60});
    const TimeZone zone = TimeZone::current();
    const std::optional<Date> time =
        sharedFormatter(QStringLiteral("en_US_POSIX"), zone, QStringLiteral("HH:mm")).date(piece);
    if (!time) return text;
    return sharedFormatter(latinDigitsLocale(), zone, QStringLiteral("h:mm a")).string(*time);
}

QString formattedGMT(qint64 epoch, const QString& format) {
    return sharedFormatter(latinDigitsLocale(), gmtZone(), format, {L("AM"), L("PM")})
        .string(Date{double(epoch)});
}

QString timeText(qint64 epoch) { return formattedGMT(epoch, QStringLiteral("h:mm a")); }

QString hourText(qint64 epoch) { return formattedGMT(epoch, QStringLiteral("h a")); }

QString dateTimeText(qint64 epoch) {
    return formattedGMT(epoch, QStringLiteral("h:mm a  \u2022  d MMM yyyy"));
}

QString hour24Text(qint64 epoch) {
    return sharedFormatter(latinDigitsLocale(), gmtZone(), QStringLiteral("HH")).string(Date{double(epoch)});
}

QStringList weekdayShortNames() {
    return {L("Sun"), L("Mon"), L("Tue"), L("Wed"), L("Thu"), L("Fri"), L("Sat")};
}

QString weekdayName(qint64 epoch) {
    const int weekday = Calendar::current().weekday(Date{double(epoch)});
    const QStringList names = weekdayShortNames();
    if (weekday < 1 || weekday > names.size()) return QString();
    return names[weekday - 1];
}

QString windDirectionName(qint64 d) {
    struct Sector {
        int from, to;
        const char* name;
    };
    static constexpr Sector sectors[] = {
        {12, 34, "NNE"},   {35, 56, "NE"},    {57, 79, "ENE"},   {80, 101, "E"},    {102, 123, "ESE"},
        {124, 146, "SE"},  {147, 169, "SSE"}, {170, 191, "S"},   {192, 214, "SSW"}, {215, 236, "SW"},
        {237, 258, "WSW"}, {259, 281, "W"},   {282, 304, "WNW"}, {305, 326, "NW"},  {327, 349, "NNW"},
    };
    for (const Sector& s : sectors)
        if (d >= s.from && d <= s.to) return QString::fromLatin1(s.name);
    return QStringLiteral("N");
}

std::optional<QString> moonPhaseName(float f) {
    if (!(f >= 0.0f) || f >= 1.0f) return std::nullopt;  // also not-a-number
    if (f < 0.25f) return L("New Moon");
    if (f < 0.5f) return L("First Quarter");
    if (f < 0.75f) return L("Full Moon");
    return L("Last Quarter");
}

}  // namespace kestrova
