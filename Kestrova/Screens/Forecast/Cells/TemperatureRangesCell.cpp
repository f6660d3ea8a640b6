#include "Screens/Forecast/Cells/TemperatureRangesCell.h"

#include <QHash>
#include <QtGlobal>
#include <algorithm>
#include <cmath>

#include "Platform/Foundation/DateTime.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Screens/Common/DisplayHelpers.h"
#include "Screens/Forecast/Cells/TemperatureRangeView.h"

namespace kestrova {

namespace {

Anchors fixedSize(std::optional<qreal> width, std::optional<qreal> height) {
    Anchors a;
    a.width = width;
    a.height = height;
    return a;
}

// The day icons as templates, each read once: a reload builds every row again.
Image dayIcon(const QString& name) {
    static QHash<QString, Image> icons;
    auto it = icons.constFind(name);
    if (it == icons.constEnd())
        it = icons.insert(name, Image::named(name).withRenderingMode(Image::RenderingMode::AlwaysTemplate));
    return *it;
}

}  // namespace

TemperatureRangesCell::TemperatureRangesCell(TableViewCellStyle style, const QString& reuseIdentifier,
                                             QWidget* parent)
    : ForecastSectionCell(Deferred{}, style, reuseIdentifier, parent) {
    buildCard();
}

TemperatureRangesCell::TemperatureRangesCell(const ArchiveCoder& coder) : ForecastSectionCell(coder) {
    qFatal("Programmatic view");
}

QString TemperatureRangesCell::dayText(const std::optional<qint64>& dt) {
    const Calendar calendar = Calendar::current();
    const Date day{double(dt.value_or(0))};
    if (calendar.startOfDay(day) == calendar.startOfDay(Date::now())) return L("Today");
    if (!dt) return QStringLiteral("—");
    return weekdayName(*dt);
}

QString TemperatureRangesCell::degreesText(float value) {
    const QString rounded = roundedText(value);
    if (rounded == QLatin1String("-")) return QStringLiteral("—");
    // A minus sign stays before the number in an Arabic row.
    if (Localization::isRightToLeft()) return QChar(0x202A) + rounded + QStringLiteral("°") + QChar(0x202C);
    return rounded + QStringLiteral("°");
}

void TemperatureRangesCell::configure(const QList<DailyWeather>& days) {
    for (View* old : stack->arrangedSubviews()) {
        stack->removeArrangedSubview(old);
        old->removeFromSuperview();
    }
    stack->addArrangedSubview(makeLabel(L("Daily Forecast"), 17));

    displayedDays.clear();
    for (const DailyWeather& day : days)
        if (day.tempMin && day.tempMax) displayedDays.append(day);

    // The common scale; values that are no number take no part in it.
    std::optional<float> lowest, highest;
    for (const DailyWeather& day : displayedDays) {
        if (std::isfinite(*day.tempMin)) lowest = std::min(lowest.value_or(*day.tempMin), *day.tempMin);
        if (std::isfinite(*day.tempMax)) highest = std::max(highest.value_or(*day.tempMax), *day.tempMax);
    }
    const float scaleLow = lowest.value_or(0);
    const float scaleHigh = highest.value_or(1);

    for (qsizetype i = 0; i < displayedDays.size(); ++i) {
        const DailyWeather& day = displayedDays[i];
        const float low = day.tempMin.value_or(0);
        const float high = std::max(day.tempMax.value_or(low), low);
        const QString text = dayText(day.dt);

        auto* row = new StackView;
        row->setAxis(Axis::Horizontal);
        row->setAlignment(StackAlignment::Center);
        row->setSpacing(8);
        row->setAnchors(fixedSize(std::nullopt, 38));

        Label* dayLabel = makeLabel(text, 13);
        dayLabel->setAnchors(fixedSize(65, std::nullopt));
        const QString iconName = day.weather ? day.weather->icon.value_or(QString()) : QString();
        auto* icon = new ImageView(dayIcon(iconName));
        icon->setContentMode(ContentMode::ScaleAspectFit);
        icon->setTintColor(Qt::white);
        icon->setAnchors(fixedSize(28, 28));
        Label* lowLabel = makeLabel(degreesText(low), 13);
        lowLabel->setTextAlignment(TextAlignment::Center);
        lowLabel->setAnchors(fixedSize(32, std::nullopt));
        auto* bar = new TemperatureRangeView;
        bar->low = low;
        bar->high = high;
        bar->scaleLow = scaleLow;
        bar->scaleHigh = scaleHigh;
        bar->setAnchors(fixedSize(std::nullopt, 8));
        Label* highLabel = makeLabel(degreesText(high), 13);
        highLabel->setTextAlignment(TextAlignment::Center);
        highLabel->setAnchors(fixedSize(32, std::nullopt));
        for (View* v : {static_cast<View*>(dayLabel), static_cast<View*>(icon), static_cast<View*>(lowLabel),
                        static_cast<View*>(bar), static_cast<View*>(highLabel)})
            row->addArrangedSubview(v);

        // One element for assistive technology: the day read as a whole, pressable.
        const QString description =
            day.weather ? day.weather->description.value_or(QString()) : QString();
        row->setAccessibleName(text + QStringLiteral(", ") + description + QStringLiteral(", ") +
                               roundedText(low) + QStringLiteral("° – ") + roundedText(high) +
                               QStringLiteral("°"));
        row->setProperty("accessibilityTraits", QStringLiteral("button"));
        row->setProperty("isAccessibilityElement", true);
        row->setTag(int(i));
        row->setUserInteractionEnabled(true);
        row->addGestureRecognizer(new TapGestureRecognizer([this](GestureRecognizer* r) { dayTapped(r); }, row));
        stack->addArrangedSubview(row);
    }
    if (displayedDays.isEmpty()) stack->addArrangedSubview(makeLabel(QStringLiteral("—"), 14));
    setNeedsLayout();
}

void TemperatureRangesCell::dayTapped(GestureRecognizer* recognizer) {
    View* view = recognizer ? recognizer->view() : nullptr;
    if (!view) return;
    const int i = view->tag();
    if (i < 0 || i >= displayedDays.size() || !onDaySelected) return;
    // The closure may reconfigure this card; it gets its own copy of the day.
    const DailyWeather day = displayedDays[i];
    onDaySelected(day);
}

}  // namespace kestrova
