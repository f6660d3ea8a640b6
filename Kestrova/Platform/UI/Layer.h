#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <functional>

class QPainter;

namespace kestrova {

// A painted layer of a view (gradient, shape). The owning view paints its sublayers in
// order; a change to a layer asks the owner to repaint. What a layer paints is kept as an
// image per size and device scale, so a repaint that changed nothing of the layer only
// composes that image.
class Layer {
public:
    virtual ~Layer() = default;

    QRectF frame() const { return rect; }
    void setFrame(const QRectF& frame);
    qreal cornerRadius() const { return radius; }
    void setCornerRadius(qreal radius);
    qreal opacity() const { return alpha; }
    void setOpacity(qreal opacity);
    bool isHidden() const { return hidden; }
    void setHidden(bool hide);
    // A transform about the layer's centre.
    QTransform transform() const { return xform; }
    void setTransform(const QTransform& transform);

    // Paints the layer in the owner's coordinates.
    void render(QPainter& painter) const;

    // Called by the owning view.
    void setOnChange(std::function<void()> onChange) { changed = std::move(onChange); }

protected:
    virtual void paint(QPainter& painter) const = 0;  // in the layer's own coordinates
    // Asks the owner to repaint; a change of what the layer paints also drops the kept image.
    void notify(bool contentChanged = true) const;

private:
    void paintContent(QPainter& painter) const;
    QRectF rect;
    qreal radius = 0;
    qreal alpha = 1;
    bool hidden = false;
    QTransform xform;
    std::function<void()> changed;
    mutable QImage cached;  // the clipped content at cachedScale device pixels per point
    mutable qreal cachedScale = 0;
};

// A linear gradient; start and end points are unit coordinates of the frame
// ((0, 0.5) to (1, 0.5) runs left to right).
class GradientLayer : public Layer {
public:
    void setColors(const QList<QColor>& colors);
    QList<QColor> colors() const { return cols; }
    // Stops between 0 and 1, one per colour; empty spreads the colours evenly.
    void setLocations(const QList<qreal>& locations);
    void setStartPoint(QPointF point);
    void setEndPoint(QPointF point);
    QPointF startPoint() const { return start; }
    QPointF endPoint() const { return end; }

protected:
    void paint(QPainter& painter) const override;

private:
    QList<QColor> cols;
    QList<qreal> stops;
    QPointF start{0.5, 0};
    QPointF end{0.5, 1};
};

enum class LineJoin { Miter, Round, Bevel };
enum class LineCap { Butt, Round, Square };

// A path filled and stroked, dashed when a dash pattern is set.
class ShapeLayer : public Layer {
public:
    void setPath(const QPainterPath& path);
    QPainterPath path() const { return shape; }
    void setFillColor(const QColor& color);  // an invalid colour fills nothing
    QColor fillColor() const { return fill; }
    void setStrokeColor(const QColor& color);  // an invalid colour strokes nothing
    QColor strokeColor() const { return stroke; }
    void setLineWidth(qreal width);
    qreal lineWidth() const { return width; }
    // Lengths in points, alternately painted and skipped ({6, 3}: 6 on, 3 off).
    void setLineDashPattern(const QList<qreal>& pattern);
    QList<qreal> lineDashPattern() const { return dashes; }
    void setLineJoin(LineJoin join);
    void setLineCap(LineCap cap);

protected:
    void paint(QPainter& painter) const override;

private:
    QPainterPath shape;
    QColor fill = Qt::black;
    QColor stroke;
    qreal width = 1;
    QList<qreal> dashes;
    LineJoin join = LineJoin::Miter;
    LineCap cap = LineCap::Butt;
};

// Qt's raster engine cuts a translucent fill or an image blend taller than about a hundred
// device rows into slices for its global thread pool and waits for them; handing them over
// costs more than the blend itself, above all on a busy machine. These paint such an area
// in bands short enough to be blended in place, pixel for pixel as one call would. The
// rectangle (the image's place) must lie on whole device pixels at the painter's scale;
// otherwise they paint in one call.
void fillRectInBands(QPainter& painter, const QRectF& rect, const QColor& color);
void drawImageInBands(QPainter& painter, const QPointF& at, const QImage& image);

// A rounded-rectangle path over the rectangle, rounding only the given corners
// (RectCorner bits of View.h).
QPainterPath roundedRectPath(const QRectF& rect, unsigned corners, qreal radius);

}  // namespace kestrova
