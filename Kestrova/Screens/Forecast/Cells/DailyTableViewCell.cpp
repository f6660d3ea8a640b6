/*
 * Fills a daily forecast row from its optional presentation and gives the row a fixed height of
 * 68. configure reads every field with a fallback, so an absent presentation or field clears the
 * matching outlet instead of leaving text from a reused row. The temperature text passes through
 * leftToRightRun before display.
 */
#include "Screens/Forecast/Cells/DailyTableViewCell.h"

#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Screens/Common/DisplayHelpers.h"
#include "Screens/Forecast/Cells/CellText.h"

namespace kestrova {

namespace {
constexpr qreal rowHeight = 68;
}

DailyTableViewCell::DailyTableViewCell(TableViewCellStyle style, const QString& reuseIdentifier,
                                       QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent) {}

void DailyTableViewCell::awakeFromNib() {
    TableViewCell::awakeFromNib();
    setSelectionStyle(TableViewCellSelectionStyle::None);
}

QString DailyTableViewCell::maxMinText(std::optional<float> maximum, std::optional<float> minimum) {
    // Each missing value drops only its number and keeps its degree sign, so with neither value
    // the text is "°/°".
    return (maximum ? roundedText(*maximum) : QString()) + QStringLiteral("°/") +
           (minimum ? roundedText(*minimum) : QString()) + QStringLiteral("°");
}

void DailyTableViewCell::configure() {
    // A missing presentation is read as a default-constructed record, so every outlet still gets
    // set.
    const TimeCollectionCellPresentation record = presentation.value_or(TimeCollectionCellPresentation{});
    if (dayLbl) dayLbl->setText(record.time.value_or(QString()));
    if (weatherMaxMinTempLbl)
        weatherMaxMinTempLbl->setText(leftToRightRun(maxMinText(record.tempMax, record.tempMin)));
    // An absent or unknown name gives no image.
    if (weatherImageView) weatherImageView->setImage(sharedNamedImage(record.icon.value_or(QString())));
    if (weatherTextLbl) weatherTextLbl->setText(record.weatherText.value_or(QString()));
}

// Every width gets the same 68-point row; the width passes through unchanged.
QSizeF DailyTableViewCell::sizeThatFits(const QSizeF& size) const { return QSizeF(size.width(), rowHeight); }

}  // namespace kestrova
