/*
 * Fills one item of a strip from its optional presentation: a prayer item shows the prayer time in
 * the interface's locale and the prayer's name, coloured as passed or upcoming by the place's own
 * clock, and an hour item shows its temperature, or a two-line weather text in its place, plus a
 * minimum and maximum line when both are known. awakeFromNib sets the shrink-to-fit and centring
 * of the labels once. configure then sets every text, visibility and colour again on each call, so
 * a reused item keeps nothing from the record it showed before.
 */
#include "Screens/Forecast/Cells/TimeCollectionViewCell.h"

#include <QHash>

#include "Data/PlaceTimeZone.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/DateTime.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Fonts.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Screens/Common/DisplayHelpers.h"
#include "Screens/Forecast/Cells/CellText.h"
#include "Screens/Forecast/Cells/PrayerTimeColors.h"

namespace kestrova {

namespace {

// A prayer's "HH:mm" as the strip shows it, in the interface's locale. Parsing and formatting
// take two date formatters; a strip shows the same six times on every reload.
QString shownPrayerTime(const QString& time) {
    // The key joins the locale identifier and the time, so a change of interface language makes
    // new texts instead of returning ones formatted for the old locale.
    static QHash<QString, QString> shown;  // main thread only
    const QString key = Locale::currentIdentifier() + QChar(0x1f) + time;
    if (const auto found = shown.constFind(key); found != shown.constEnd()) return *found;
    const QString text = prayerTimeText(time);
    // On reaching 256 entries the whole cache is dropped rather than one entry evicted; the next
    // lookups rebuild it.
    if (shown.size() >= 256) shown.clear();  // times of a few places and days
    shown.insert(key, text);
    return text;
}

// Lets the text shrink down to minimumScale of its font size before it is cut, e.g. 0.75 of a
// 13-point font is 9.75 points. A null outlet is skipped.
void fitToWidth(Label* label, qreal minimumScale) {
    if (!label) return;
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(minimumScale);
    label->setTextAlignment(TextAlignment::Center);
}

}  // namespace

TimeCollectionViewCell::TimeCollectionViewCell(QWidget* parent) : CollectionViewCell(parent) {}

// False for an item with a temperature or without a time. When the record's zone is not usable,
// the device's zone is used.
bool TimeCollectionViewCell::showsPassed(const TimeCollectionCellPresentation& record, Date now) {
    // The time is the place's clock: passed or upcoming there, not on the device.
    return !record.temp && record.time &&
           prayerTimeHasPassed(*record.time, now, PlaceTimeZone::zoneOrDevice(record.timeZone));
}

void TimeCollectionViewCell::awakeFromNib() {
    CollectionViewCell::awakeFromNib();
    fitToWidth(timeLbl, 0.75);
    fitToWidth(textLbl, 0.75);
    fitToWidth(additionalText, 0.75);
    if (weatherTextLbl) {
        weatherTextLbl->setNumberOfLines(2);
        weatherTextLbl->setTextAlignment(TextAlignment::Center);
        weatherTextLbl->setAdjustsFontSizeToFitWidth(true);
        weatherTextLbl->setMinimumScaleFactor(0.72);
        weatherTextLbl->setFont(
            fontNamed(QString::fromLatin1(kAppFontName), 12).value_or(weatherTextLbl->font()));
    }
}

void TimeCollectionViewCell::configure() {
    // With no presentation, an empty record clears every label and hides the icon and the range
    // line.
    const TimeCollectionCellPresentation record = presentation.value_or(TimeCollectionCellPresentation{});
    QColor color = prayerUpcomingColor();
    // Hour items keep this raw time; prayer items overwrite it below with the locale-formatted
    // text.
    if (timeLbl) timeLbl->setText(record.time.value_or(QString()));

    if (!record.temp) {
        // A prayer item (also an hour whose temperature is unknown).
        if (weatherTextLbl) weatherTextLbl->setHidden(true);
        if (textLbl) {
            textLbl->setHidden(false);
            textLbl->setText(record.prayTime.value_or(QString()));
        }
        if (timeLbl) timeLbl->setText(record.time ? shownPrayerTime(*record.time) : QString());
        // The colour starts as upcoming, and only a prayer item can switch it to passed, so hour
        // items are always drawn in the upcoming colour.
        if (showsPassed(record, Clock::now())) color = prayerPassedColor();
    } else {
        // The left-to-right run keeps the degree sign after the digits in a right-to-left
        // interface.
        if (textLbl) textLbl->setText(leftToRightRun(roundedText(*record.temp) + QStringLiteral("°")));
        // When a weather text exists, it takes the temperature's place: the weather label is shown
        // and the temperature label hidden, and the reverse when there is none.
        const bool text = record.weatherText.has_value();
        if (weatherTextLbl) {
            weatherTextLbl->setText(record.weatherText.value_or(QString()));
            weatherTextLbl->setHidden(!text);
        }
        if (textLbl) textLbl->setHidden(text);
    }
    // The icon tint and both labels share one colour, so the whole item reads as passed or
    // upcoming together.
    if (imageView) imageView->setTintColor(color);
    if (textLbl) textLbl->setTextColor(color);
    if (timeLbl) timeLbl->setTextColor(color);

    if (imageView) {
        imageView->setHidden(!record.icon);
        // A missing icon both hides the view and clears its image, so a reused item shows no stale
        // picture.
        imageView->setImage(record.icon ? sharedNamedImage(*record.icon) : Image());
    }
    if (additionalText) {
        // A single known bound is not shown; the line is hidden and emptied unless both the
        // minimum and the maximum exist.
        const bool both = record.tempMin && record.tempMax;
        additionalText->setHidden(!both);
        additionalText->setText(both ? leftToRightRun(roundedText(*record.tempMin) + QStringLiteral("°/") +
                                                      roundedText(*record.tempMax) + QStringLiteral("°"))
                                     : QString());
    }
}

}  // namespace kestrova
