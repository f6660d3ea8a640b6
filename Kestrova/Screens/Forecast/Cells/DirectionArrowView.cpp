/*
 * Draws the compass needle as one filled, outlined shape layer whose path is rebuilt from the
 * view's bounds at each layout. The frame constructor styles the layer once and adds it, and the
 * parameterless constructor forwards to it with an empty frame. arrowPath turns fixed fractional
 * points into a closed outline inside a box, and layoutSubviews picks that box from arrowSize.
 */
#include "Screens/Forecast/Cells/DirectionArrowView.h"

#include <QtGlobal>

namespace kestrova {

namespace {

// The system orange.
const QColor systemOrange(255, 149, 0);

}  // namespace

DirectionArrowView::DirectionArrowView(QWidget* parent) : DirectionArrowView(QRectF(), parent) {}

DirectionArrowView::DirectionArrowView(const QRectF& frame, QWidget* parent)
    : View(frame, parent), arrowLayer(std::make_shared<ShapeLayer>()) {
    setBackgroundColor(Qt::transparent);
    arrowLayer->setFillColor(systemOrange);
    arrowLayer->setStrokeColor(QColor::fromRgbF(1, 1, 1, 0.85f));
    arrowLayer->setLineWidth(1.5);
    arrowLayer->setLineJoin(LineJoin::Round);
    addSublayer(arrowLayer);
    // Builds the path straight away so the arrow shows before the first layout pass; with an empty
    // frame every point lands on the origin.
    layoutSubviews();
}

DirectionArrowView::DirectionArrowView(const ArchiveCoder&) : View() { qFatal("Programmatic view"); }

// Each point is a fraction of the box, so a 20×20 box at the origin puts the tip at (10, 0.6) and
// the shaft's foot between x 7 and 13 at y 18.8.
QPainterPath DirectionArrowView::arrowPath(const QRectF& box) {
    static constexpr QPointF points[] = {{0.5, 0.03}, {0.94, 0.38}, {0.65, 0.38}, {0.65, 0.94},
                                         {0.35, 0.94}, {0.35, 0.38}, {0.06, 0.38}};
    QPainterPath path;
    for (const QPointF& p : points) {
        const QPointF at(box.x() + p.x() * box.width(), box.y() + p.y() * box.height());
        if (path.elementCount() == 0)
            path.moveTo(at);
        else
            path.lineTo(at);
    }
    // Joins the last barb back to the tip, so the outline strokes as one closed shape.
    path.closeSubpath();
    return path;
}

void DirectionArrowView::layoutSubviews() {
    arrowLayer->setFrame(bounds());
    QRectF box = bounds();
    // A new arrowSize only shows at the next layout. With 40×40 bounds and a 30×30 arrowSize the
    // box is (5, 5, 30, 30).
    if (!arrowSize.isEmpty()) {
        box.setSize(arrowSize);
        box.moveCenter(bounds().center());
    }
    arrowLayer->setPath(arrowPath(box));
}

}  // namespace kestrova
