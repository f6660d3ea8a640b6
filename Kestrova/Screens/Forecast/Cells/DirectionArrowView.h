#pragma once

#include <memory>

#include "Platform/UI/View.h"
#include "Screens/Forecast/Cells/ForecastSectionCell.h"

namespace kestrova {

// The compass needle: an orange arrow pointing up, outlined in white. The arrow fills a box
// of arrowSize centred in the bounds (the whole bounds when arrowSize is empty); a square
// view a little larger than the arrow lets the needle turn without being cut off.
class DirectionArrowView : public View {
    Q_OBJECT
public:
    explicit DirectionArrowView(QWidget* parent = nullptr);
    explicit DirectionArrowView(const QRectF& frame, QWidget* parent = nullptr);
    // Not supported: stops with "Programmatic view".
    [[noreturn]] explicit DirectionArrowView(const ArchiveCoder& coder);

    std::shared_ptr<ShapeLayer> arrowLayer;
    QSizeF arrowSize;

    void layoutSubviews() override;
    // The arrow's outline in the box.
    static QPainterPath arrowPath(const QRectF& box);
};

}  // namespace kestrova
