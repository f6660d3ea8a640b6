#pragma once

#include <QPointer>

#include "Platform/UI/Label.h"
#include "Platform/UI/TableViewCell.h"

namespace kestrova {

// A leftover table cell with one title label; nothing uses it.
class WeatherCellTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit WeatherCellTableViewCell(QWidget* parent = nullptr);

    QPointer<Label> labelTitle;

    void awakeFromNib() override;
    void setSelected(bool selected, bool animated = false) override;
};

}  // namespace kestrova
