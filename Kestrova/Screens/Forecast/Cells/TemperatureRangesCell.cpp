/*
 * Builds the daily forecast card: one row per day with its weekday, icon, low, bar and high, all
 * bars sharing one temperature scale. configure filters the days and works out the scale. It then
 * either refills the existing rows through showDay or rebuilds the stack in buildRows. Each row's
 * tag holds its index into displayedDays; dayTapped reads that index and hands the day to
 * onDaySelected. Day icons are kept in a process-wide cache.
 */
#include "Screens/Forecast/Cells/TemperatureRangesCell.h"

#include <QHash>
#include <QtGlobal>
#include <algorithm>
#include <cmath>

#include "Platform/Foundation/Clock.h"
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

QHash<QString, Image>& keptDayIcons() {
    static QHash<QString, Image> icons;  // main thread only
    return icons;
}

}  // namespace

// Clears the whole cache once it holds 256 names, rather than evicting names one by one.
Image TemperatureRangesCell::dayIcon(const QString& name) {
    QHash<QString, Image>& icons = keptDayIcons();
    auto it = icons.constFind(name);
    if (it != icons.constEnd()) return *it;
    // The names come from the service's answers: a handful of icon codes, never grown unbounded.
    if (icons.size() >= 256) icons.clear();
    return *icons.insert(name, Image::named(name).withRenderingMode(Image::RenderingMode::AlwaysTemplate));
}

qsizetype TemperatureRangesCell::keptDayIconCount() { return keptDayIcons().size(); }

TemperatureRangesCell::TemperatureRangesCell(TableViewCellStyle style, const QString& reuseIdentifier,
                                             QWidget* parent)
    : ForecastSectionCell(Deferred{}, style, reuseIdentifier, parent) {
    buildCard();
}

TemperatureRangesCell::TemperatureRangesCell(const ArchiveCoder& coder) : ForecastSectionCell(coder) {
    qFatal("Programmatic view");
}

// A missing time is compared as epoch 0. It is labelled "Today" only if that day is today;
// otherwise it gets a dash.
QString TemperatureRangesCell::dayText(const std::optional<qint64>& dt) {
    const Calendar calendar = Calendar::current();
    const Date day{double(dt.value_or(0))};
    if (calendar.startOfDay(day) == calendar.startOfDay(Clock::now())) return L("Today");
    if (!dt) return QStringLiteral("—");
    return weekdayName(*dt);
}

// Wraps the text in a left-to-right embedding and its pop, so that "-3°" does not turn around
// inside right-to-left text.
QString TemperatureRangesCell::degreesText(float value) {
    const QString rounded = roundedText(value);
    if (rounded == QLatin1String("-")) return QStringLiteral("—");
    // A minus sign stays before the number in an Arabic row.
    if (Localization::isRightToLeft()) return QChar(0x202A) + rounded + QStringLiteral("°") + QChar(0x202C);
    return rounded + QStringLiteral("°");
}

// Days without both a low and a high are dropped. For example, lows 3 and 5 with highs 12 and 18
// give the scale 3–18. With no finite values, the scale falls back to 0–1.
void TemperatureRangesCell::configure(const QList<DailyWeather>& days) {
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

    // Each refresh brings as many days as the last one: the rows then only take the new
    // texts, pictures and bars, instead of some hundred views made and laid out again.
    const bool sameRows = title && !rows.isEmpty() && rows.size() == displayedDays.size() &&
                          stack->arrangedSubviews().size() == rows.size() + 1;
    if (sameRows) {
        title->setText(L("Daily Forecast"));
        for (qsizetype i = 0; i < rows.size(); ++i) showDay(rows[i], i, scaleLow, scaleHigh);
    } else {
        buildRows(scaleLow, scaleHigh);
    }
    setNeedsLayout();
}

// Every arranged view is removed, including the title and the placeholder, before the rows are
// made anew.
void TemperatureRangesCell::buildRows(float scaleLow, float scaleHigh) {
    for (View* old : stack->arrangedSubviews()) {
        stack->removeArrangedSubview(old);
        old->removeFromSuperview();
    }
    rows.clear();
    title = makeLabel(L("Daily Forecast"), 17);
    stack->addArrangedSubview(title);

    for (qsizetype i = 0; i < displayedDays.size(); ++i) {
        DayRow r;
        r.row = new StackView;
        r.row->setAxis(Axis::Horizontal);
        r.row->setAlignment(StackAlignment::Center);
        r.row->setSpacing(8);
        r.row->setAnchors(fixedSize(std::nullopt, 38));

        r.day = makeLabel(QString(), 13);
        r.day->setAnchors(fixedSize(65, std::nullopt));
        r.icon = new ImageView;
        r.icon->setContentMode(ContentMode::ScaleAspectFit);
        r.icon->setTintColor(Qt::white);
        r.icon->setAnchors(fixedSize(28, 28));
        r.low = makeLabel(QString(), 13);
        r.low->setTextAlignment(TextAlignment::Center);
        r.low->setAnchors(fixedSize(32, std::nullopt));
        r.bar = new TemperatureRangeView;
        r.bar->setAnchors(fixedSize(std::nullopt, 8));
        r.high = makeLabel(QString(), 13);
        r.high->setTextAlignment(TextAlignment::Center);
        r.high->setAnchors(fixedSize(32, std::nullopt));
        for (View* v : {static_cast<View*>(r.day), static_cast<View*>(r.icon), static_cast<View*>(r.low),
                        static_cast<View*>(r.bar), static_cast<View*>(r.high)})
            r.row->addArrangedSubview(v);

        r.row->setProperty("accessibilityTraits", QStringLiteral("button"));
        r.row->setProperty("isAccessibilityElement", true);
        r.row->setUserInteractionEnabled(true);
        // The tap handler reads the row's tag, which showDay sets, so a row's index can change
        // without a new recognizer.
        r.row->addGestureRecognizer(
            new TapGestureRecognizer([this](GestureRecognizer* g) { dayTapped(g); }, r.row));
        showDay(r, i, scaleLow, scaleHigh);
        stack->addArrangedSubview(r.row);
        rows.append(r);
    }
    // With no usable days, a dash stands in for the rows.
    if (displayedDays.isEmpty()) stack->addArrangedSubview(makeLabel(QStringLiteral("—"), 14));
}

void TemperatureRangesCell::showDay(const DayRow& r, qsizetype index, float scaleLow, float scaleHigh) {
    const DailyWeather& day = displayedDays[index];
    const float low = day.tempMin.value_or(0);
    // The high is never below the low, so the bar's width is never negative.
    const float high = std::max(day.tempMax.value_or(low), low);
    const QString text = dayText(day.dt);
    r.day->setText(text);
    const QString iconName = day.weather ? day.weather->icon.value_or(QString()) : QString();
    r.icon->setImage(dayIcon(iconName));
    r.low->setText(degreesText(low));
    r.bar->low = low;
    r.bar->high = high;
    r.bar->scaleLow = scaleLow;
    r.bar->scaleHigh = scaleHigh;
    // The bar works out its frame and colours at its next layout pass from the four numbers set
    // above.
    r.bar->setNeedsLayout();
    r.bar->update();
    r.high->setText(degreesText(high));
    // One element for assistive technology: the day read as a whole, pressable.
    const QString description = day.weather ? day.weather->description.value_or(QString()) : QString();
    // Reads as, for example, "Today, light rain, 3° – 12°".
    r.row->setAccessibleName(text + QStringLiteral(", ") + description + QStringLiteral(", ") + roundedText(low) +
                             QStringLiteral("° – ") + roundedText(high) + QStringLiteral("°"));
    r.row->setTag(int(index));
}

void TemperatureRangesCell::dayTapped(GestureRecognizer* recognizer) {
    View* view = recognizer ? recognizer->view() : nullptr;
    if (!view) return;
    const int i = view->tag();
    // A stale tag or no handler does nothing.
    if (i < 0 || i >= displayedDays.size() || !onDaySelected) return;
    // The closure may reconfigure this card; it gets its own copy of the day.
    const DailyWeather day = displayedDays[i];
    onDaySelected(day);
}

}  // namespace kestrova
