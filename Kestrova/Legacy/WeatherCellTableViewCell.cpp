/*
 * Gives the cell a single title label, pinned inside the content view with insets of 16 and 0;
 * selection and nib loading just pass to the base cell.
 */
#include "Legacy/WeatherCellTableViewCell.h"

namespace kestrova {

WeatherCellTableViewCell::WeatherCellTableViewCell(QWidget* parent) : TableViewCell(TableViewCellStyle::Default, QString(), parent) {
    auto* label = new Label(contentView());
    label->pinToSuperview(16, 0, 16, 0);
    label->show();
    labelTitle = label;
}

void WeatherCellTableViewCell::awakeFromNib() { TableViewCell::awakeFromNib(); }

void WeatherCellTableViewCell::setSelected(bool selected, bool animated) { TableViewCell::setSelected(selected, animated); }

}  // namespace kestrova
