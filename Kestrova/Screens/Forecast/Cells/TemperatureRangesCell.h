#pragma once

#include <QList>
#include <functional>

#include "Data/DailyWeather.h"
#include "Platform/UI/Image.h"
#include "Screens/Forecast/Cells/ForecastSectionCell.h"

namespace kestrova {

class GestureRecognizer;
class ImageView;
class Label;
class StackView;
class TemperatureRangeView;

// The temperature-ranges card: a title and one row per forecast day (day, icon, low, bar on
// the card's common scale, high); a tap on a row hands that day to onDaySelected.
class TemperatureRangesCell : public ForecastSectionCell {
    Q_OBJECT
public:
    explicit TemperatureRangesCell(TableViewCellStyle style = TableViewCellStyle::Default,
                                   const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    [[noreturn]] explicit TemperatureRangesCell(const ArchiveCoder& coder);

    std::function<void(const DailyWeather&)> onDaySelected;
    QList<DailyWeather> displayedDays;

    // Shows the days: one row each, in the order given. Rows of an earlier call with as many
    // days are shown again with the new days; otherwise they go and new ones are built.
    void configure(const QList<DailyWeather>& days);
    // The action of each row's tap: the day at the row's tag.
    void dayTapped(GestureRecognizer* recognizer);

    // The day's text: "Today" for a day of today in the device's calendar, else its
    // weekday, "—" without a time.
    static QString dayText(const std::optional<qint64>& dt);
    // A temperature as whole degrees ("18°"), "—" when it is no number.
    static QString degreesText(float value);
    // The picture of a day's icon name as a template, read once and kept; at most 256 are
    // kept, as in the other picture and text caches.
    static Image dayIcon(const QString& name);
    static qsizetype keptDayIconCount();

private:
    // One day's row and the views that show the day.
    struct DayRow {
        StackView* row = nullptr;
        Label* day = nullptr;
        ImageView* icon = nullptr;
        Label* low = nullptr;
        TemperatureRangeView* bar = nullptr;
        Label* high = nullptr;
    };
    void buildRows(float scaleLow, float scaleHigh);
    void showDay(const DayRow& row, qsizetype index, float scaleLow, float scaleHigh);

    Label* title = nullptr;
    QList<DayRow> rows;  // the rows on the card, one per displayed day
};

}  // namespace kestrova
