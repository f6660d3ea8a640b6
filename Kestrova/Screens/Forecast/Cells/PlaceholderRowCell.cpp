/*
 * Stands in for forecast rows that have no dedicated cell yet. mainText flattens a row's
 * presentation record into newline-separated text. configure splits that text into one label per
 * line, reusing or deleting labels so their count matches the lines. layoutSubviews and
 * sizeThatFits both stack the labels below the kind label with the same insets, padding and gaps.
 * Because of that, the height a table asks for matches the frames that layout gives.
 */
#include "Screens/Forecast/Cells/PlaceholderRowCell.h"

#include <QStringList>
#include <cmath>

#include "Platform/Foundation/Fonts.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/Label.h"
#include "Screens/Common/DisplayHelpers.h"

namespace kestrova {

namespace {

// Keeps a run of numbers and units in reading order inside an Arabic line.
QString leftToRight(const QString& run) { return QChar(0x202A) + run + QChar(0x202C); }

// The card is inset from the row by these margins, text sits padding inside the card, and lineGap
// separates stacked lines.
constexpr qreal cardInsetX = 12;
constexpr qreal cardInsetY = 6;
constexpr qreal padding = 14;
constexpr qreal lineGap = 3;

// A missing value shows a bare degree sign rather than dropping the item.
QString degrees(std::optional<float> value) {
    if (!value) return QStringLiteral("°");
    // Whole degrees, halves away from zero; the sign stays after the number in Arabic too.
    return leftToRight(roundedText(*value) + QStringLiteral("°"));
}

// One strip item stays together on its line and in the interface's reading order.
QString unbroken(QString text) {
    // The embedding follows the interface direction, and spaces become no-break spaces, so an item
    // such as a time and a temperature never wraps between its parts.
    const QChar embedding = Localization::isRightToLeft() ? QChar(0x202B) : QChar(0x202A);
    return embedding + text.replace(QLatin1Char(' '), QChar(0x00A0)) + QChar(0x202C);
}

// Parts are trimmed and blank ones dropped, so separators never double: {"", "Paris", " "} joined
// with two spaces gives "Paris".
QString joined(const QStringList& parts, const QString& separator) {
    QStringList kept;
    for (const QString& part : parts)
        if (!part.trimmed().isEmpty()) kept.append(part.trimmed());
    return kept.join(separator);
}

}  // namespace

PlaceholderRowCell::PlaceholderRowCell(QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, QString(), parent), card(new View), kindLabel(new Label) {
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setSeparatorColor(QColor());
    card->setBackgroundColor(QColor(255, 255, 255, 34));
    card->setCornerRadius(16);
    card->setBorderWidth(1);
    card->setBorderColor(QColor(255, 255, 255, 40));
    contentView()->addSubview(card);

    kindLabel->setFont(appFont(11));
    kindLabel->setTextColor(QColor(255, 255, 255, 150));
    kindLabel->setTextAlignment(TextAlignment::Natural);
    card->addSubview(kindLabel);
}

void PlaceholderRowCell::configure(const QString& identifier, const QString& mainText) {
    kindLabel->setText(identifier);
    // Empty text shows a dash, so the card always has at least one line.
    text = mainText.isEmpty() ? QStringLiteral("—") : mainText;
    const QStringList lines = text.split(QLatin1Char('\n'));
    while (lineLabels.size() > lines.size()) delete lineLabels.takeLast();
    while (lineLabels.size() < lines.size()) {
        auto* label = new Label;
        label->setTextAlignment(TextAlignment::Natural);
        label->setNumberOfLines(0);
        label->setLineBreakMode(LineBreakMode::WordWrap);
        card->addSubview(label);
        lineLabels.append(label);
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        Label* label = lineLabels[i];
        // The first line is the headline at 17 points in full white; later lines are 13-point
        // details, slightly translucent.
        label->setFont(appFont(i == 0 ? 17 : 13));
        label->setTextColor(i == 0 ? QColor(Qt::white) : QColor(255, 255, 255, 215));
        label->setText(lines[i]);
    }
    setNeedsLayout();
}

QString PlaceholderRowCell::shownIdentifier() const { return kindLabel->text(); }
QString PlaceholderRowCell::shownText() const { return text; }

void PlaceholderRowCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // A 375-wide row gives a 351-wide card and 323 points of text width.
    const QRectF cardFrame = bounds().adjusted(cardInsetX, cardInsetY, -cardInsetX, -cardInsetY);
    card->setFrame(cardFrame);
    const qreal width = cardFrame.width() - 2 * padding;
    kindLabel->setFrame(QRectF(padding, padding - 4, width, 16));
    qreal y = padding + 16;
    for (Label* label : lineLabels) {
        // A tall 1000-point limit lets wrapped text report its full height, rounded up to whole
        // points.
        const qreal height = std::ceil(label->sizeThatFits(QSizeF(width, 1000)).height());
        label->setFrame(QRectF(padding, y, width, height));
        y += height + lineGap;
    }
}

QSizeF PlaceholderRowCell::sizeThatFits(const QSizeF& size) const {
    // Width is kept to at least 40 so a narrow proposal still measures wrapped text. Fixed height
    // is 12 + 14 + 16 + 14 = 56. Two lines of 21 and 16 add 24 and 19, giving 99, with a gap
    // counted after every line as layout does.
    const qreal width = std::max<qreal>(size.width() - 2 * cardInsetX - 2 * padding, 40);
    qreal height = 2 * cardInsetY + padding + 16 + padding;
    for (const Label* label : lineLabels)
        height += std::ceil(label->sizeThatFits(QSizeF(width, 1000)).height()) + lineGap;
    return QSizeF(size.width(), std::ceil(height));
}

// The first record type that matches returns; a row of any other type gives an empty string.
QString PlaceholderRowCell::mainText(const PresentationRow& row, const QString& selectedCityName) {
    if (const auto* header = row.as<WeatherCellPresentation>()) {
        // A chosen city's name wins over the header's own location name.
        const QString place =
            selectedCityName.isEmpty() ? header->locationName.value_or(QString()) : selectedCityName;
        QString line =
            joined({place, header->temp ? degrees(header->temp) : QString()}, QStringLiteral("  "));
        const QString second = joined(
            {header->description.value_or(QString()),
             header->tempMax || header->tempMin
                 ? leftToRight(degrees(header->tempMin) + QStringLiteral(" / ") + degrees(header->tempMax))
                 : QString()},
            QStringLiteral(" · "));
        // Up to four lines: place and temperature, description and range, date, next prayer. Blank
        // ones are dropped.
        return joined(
            {line, second, header->date.value_or(QString()), header->nextPrayer.value_or(QString())},
            QStringLiteral("\n"));
    }
    if (const auto* strip = row.as<TimeTableCellPresentation>()) {
        QStringList items;
        for (const TimeCollectionCellPresentation& item :
             strip->sections.value_or(QList<TimeCollectionCellPresentation>{})) {
            // Prayer items pair the name with its time; other items pair the time with the
            // temperature. A missing time shows "-".
            if (item.prayTime)
                items.append(
                    unbroken(*item.prayTime + QLatin1Char(' ') + item.time.value_or(QStringLiteral("-"))));
            else
                items.append(unbroken(item.time.value_or(QStringLiteral("-")) + QLatin1Char(' ') +
                                      degrees(item.temp)));
            // The strip keeps at most six items.
            if (items.size() == 6) break;
        }
        return joined({strip->title.value_or(QString()), items.join(QStringLiteral("  ·  "))},
                      QStringLiteral("\n"));
    }
    if (const auto* sun = row.as<SunRiseSetWindPresentation>()) {
        // Without a wind speed the whole row text is empty. A speed of 3.46 with a direction of
        // 270 gives "3.5 m/s  270°".
        if (!sun->windSpeed) return QString();
        return leftToRight(
            QString::number(double(*sun->windSpeed), 'f', 1) + QStringLiteral(" m/s") +
            (sun->windDirectionDegree
                 ? QStringLiteral("  ") + QString::number(*sun->windDirectionDegree) + QStringLiteral("°")
                 : QString()));
    }
    if (const auto* ranges = row.as<TemperatureRangesPresentation>()) {
        QStringList days;
        for (const DailyWeather& day : ranges->days) {
            days.append(leftToRight(degrees(day.tempMin) + QStringLiteral("–") + degrees(day.tempMax)));
            // At most five days, each as min–max.
            if (days.size() == 5) break;
        }
        return days.join(QStringLiteral("  "));
    }
    if (const auto* cities = row.as<CitiesTableViewCellPresentation>()) {
        QStringList names;
        for (const QVariantMap& city : cities->cities.value_or(QList<QVariantMap>{})) {
            const QVariant name = city.value(QStringLiteral("name"));
            // Only names stored as strings are kept; any other value is skipped.
            if (name.typeId() == QMetaType::QString) names.append(name.toString());
        }
        return names.join(QStringLiteral("  ·  "));
    }
    if (const auto* section = row.as<DailyWeatherTableViewCellPresentation>()) {
        // Holds the section title and, when there is main info, its title; blanks are dropped by
        // joined.
        QStringList lines{section->sectionTitle.value_or(QString())};
        if (section->mainInfo) lines.append(section->mainInfo->title.value_or(QString()));
        return joined(lines, QStringLiteral("\n"));
    }
    return QString();
}

}  // namespace kestrova
