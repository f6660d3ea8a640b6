/*
 * Paints layers, each with a frame, corner radius, opacity, hidden flag and a transform about its
 * centre, plus gradient and shape layers that supply their own paint. Setters store a value and
 * call notify, which drops the kept image only when content or size changed and then calls the
 * changed callback. render paints the content once into a premultiplied image at the painter's
 * device scale and reuses it until notify clears it or the scale differs; the image is drawn in
 * bands of at most 80 rows. Layers that are rotated, sheared, off the pixel grid or above 2048 by
 * 2048 device pixels are painted directly every time.
 */
#include "Platform/UI/Layer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "Platform/UI/View.h"

namespace kestrova {

namespace {
// Above this many device pixels a layer is painted directly rather than kept as an image.
constexpr qint64 kMaxCachedPixels = 2048 * 2048;

// Device pixels per point of what the painter draws now, or 0 when it rotates or shears
// (the image would be resampled then; such layers are painted directly).
qreal deviceScale(const QPainter& painter) {
    const QTransform t = painter.deviceTransform();
    // Accepts only identity, translation and scaling with equal x and y factors; for example a
    // plain 2x scale returns 2.
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || !qFuzzyCompare(t.m11(), t.m22())) return 0;
    return t.m11();
}

// Rows of one band: the raster engine blends fewer than 96 rows in place.
constexpr int kBandRows = 80;

bool onDevicePixels(qreal points, qreal scale) {
    const qreal px = points * scale;
    // For example 10.5 points at scale 2 is 21 pixels and passes, while at scale 1 it is 10.5 and
    // fails.
    return std::abs(px - std::round(px)) < 1e-3;
}

// The height of a band in points, or 0 when the area cannot be cut exactly (off the pixel
// grid, rotated) or is short enough already.
qreal bandHeight(const QPainter& painter, const QRectF& rect) {
    const qreal scale = deviceScale(painter);
    // Fewer than 96 device rows are already blended in place, so no bands: 40 points at scale 2 is
    // 80 rows and returns 0.
    if (scale <= 0 || rect.height() * scale < 96) return 0;
    const QPointF origin = painter.deviceTransform().map(rect.topLeft());
    // The mapped origin is already in device pixels, hence scale 1 for it.
    if (!onDevicePixels(origin.y(), 1) || !onDevicePixels(rect.height(), scale)) return 0;
    return kBandRows / scale;
}
}  // namespace

void fillRectInBands(QPainter& painter, const QRectF& rect, const QColor& color) {
    const qreal band = bandHeight(painter, rect);
    if (band <= 0) {
        painter.fillRect(rect, color);
        return;
    }
    const qreal scale = deviceScale(painter);
    // For example 300 points at scale 2 gives 600 rows: bands start at 0, 80, …, 560, and the last
    // is 40 rows.
    const int rows = int(std::lround(rect.height() * scale));
    for (int row = 0; row < rows; row += kBandRows) {
        const int h = std::min(kBandRows, rows - row);
        painter.fillRect(QRectF(rect.left(), rect.top() + row / scale, rect.width(), h / scale), color);
    }
}

void drawImageInBands(QPainter& painter, const QPointF& at, const QImage& image) {
    const qreal dpr = image.devicePixelRatio();
    const QRectF place(at, QSizeF(image.size()) / dpr);
    // A band maps image rows one to one onto device rows only when the painter's scale equals the
    // image's ratio; otherwise the whole image is drawn.
    if (bandHeight(painter, place) <= 0 || !qFuzzyCompare(deviceScale(painter), dpr)) {
        painter.drawImage(at, image);
        return;
    }
    // Each band is a view of the image's own rows, placed as the whole image would place them.
    const QImage whole = image.format() == QImage::Format_ARGB32_Premultiplied
                             ? image
                             : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int row = 0; row < whole.height(); row += kBandRows) {
        const int h = std::min(kBandRows, whole.height() - row);
        // This constructor wraps the existing rows without copying, so each slice is valid only
        // while `whole` lives, which spans the loop.
        QImage slice(whole.constScanLine(row), whole.width(), h, whole.bytesPerLine(), whole.format());
        slice.setDevicePixelRatio(dpr);
        // The row offset is converted to points: row 160 at ratio 2 places the band 80 points
        // down.
        painter.drawImage(QPointF(at.x(), at.y() + row / dpr), slice);
    }
}

void Layer::setFrame(const QRectF& frame) {
    if (rect == frame) return;
    // Only a size change drops the kept image; a move keeps it.
    const bool resized = rect.size() != frame.size();
    rect = frame;
    notify(resized);
}

void Layer::setCornerRadius(qreal r) {
    if (r == radius) return;
    radius = r;
    notify();
}

void Layer::setOpacity(qreal o) {
    o = std::clamp<qreal>(o, 0, 1);
    if (o == alpha) return;
    alpha = o;
    // Opacity, hidden and transform are applied at render time, so the kept image stays.
    notify(false);
}

void Layer::setHidden(bool hide) {
    if (hide == hidden) return;
    hidden = hide;
    notify(false);
}

void Layer::setTransform(const QTransform& t) {
    if (t == xform) return;
    xform = t;
    notify(false);
}

void Layer::notify(bool contentChanged) const {
    if (contentChanged) {
        cached = QImage();
        // A zero scale never matches a real one, so render repaints.
        cachedScale = 0;
    }
    if (changed) changed();
}

void Layer::paintContent(QPainter& painter) const {
    if (radius > 0) {
        QPainterPath clip;
        // The clip is in the layer's own coordinates, since render has moved the origin to the
        // frame's top left.
        clip.addRoundedRect(QRectF(QPointF(0, 0), rect.size()), radius, radius);
        painter.setClipPath(clip, Qt::IntersectClip);
    }
    paint(painter);
}

void Layer::render(QPainter& painter) const {
    if (hidden || alpha <= 0 || rect.isEmpty()) return;
    painter.save();
    // Multiplied into the opacity already set, so nested layers compound.
    painter.setOpacity(painter.opacity() * alpha);
    painter.translate(rect.topLeft());
    if (!xform.isIdentity()) {
        // Applying the transform between two moves makes it turn or scale about the layer's
        // centre.
        const QPointF c(rect.width() / 2, rect.height() / 2);
        painter.translate(c);
        painter.setTransform(xform, true);
        painter.translate(-c);
    }
    const qreal scale = deviceScale(painter);
    // Rounded up so the image covers the frame: 100.3 by 50 points at scale 2 gives 201 by 100
    // pixels.
    const QSize pixels(int(std::ceil(rect.width() * scale)), int(std::ceil(rect.height() * scale)));
    // Off the pixel grid the image would be resampled, softer than painting in place.
    const QPointF origin = painter.deviceTransform().map(QPointF(0, 0));
    const bool onGrid = std::abs(origin.x() - std::round(origin.x())) < 1e-3 &&
                        std::abs(origin.y() - std::round(origin.y())) < 1e-3;
    // The pixel count is formed in 64 bits so a huge frame cannot overflow the comparison.
    if (scale <= 0 || !onGrid || qint64(pixels.width()) * pixels.height() > kMaxCachedPixels) {
        paintContent(painter);
        painter.restore();
        return;
    }
    // The image stays across renders while the scale is unchanged; it is repainted after notify
    // cleared it.
    if (cached.isNull() || cachedScale != scale) {
        cached = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        cached.setDevicePixelRatio(scale);
        cached.fill(Qt::transparent);
        QPainter content(&cached);
        // The same render hints make the kept content match what direct painting would show.
        content.setRenderHints(painter.renderHints());
        paintContent(content);
        content.end();
        cachedScale = scale;
    }
    drawImageInBands(painter, QPointF(0, 0), cached);
    painter.restore();
}

void GradientLayer::setColors(const QList<QColor>& colors) {
    cols = colors;
    notify();
}

void GradientLayer::setLocations(const QList<qreal>& locations) {
    stops = locations;
    notify();
}

void GradientLayer::setStartPoint(QPointF p) {
    start = p;
    notify();
}

void GradientLayer::setEndPoint(QPointF p) {
    end = p;
    notify();
}

void GradientLayer::paint(QPainter& painter) const {
    if (cols.isEmpty()) return;
    const QSizeF s = frame().size();
    const QRectF area(QPointF(0, 0), s);
    // One colour needs no gradient and fills plainly.
    if (cols.size() == 1) {
        painter.fillRect(area, cols.front());
        return;
    }
    // Start and end points are fractions of the layer size, so (0,0) to (0,1) runs top to bottom.
    QLinearGradient g(QPointF(start.x() * s.width(), start.y() * s.height()),
                      QPointF(end.x() * s.width(), end.y() * s.height()));
    // Locations apply only when there is one per colour; otherwise three colours sit at 0, 0.5 and
    // 1.
    const bool useStops = stops.size() == cols.size();
    for (int i = 0; i < cols.size(); ++i) {
        const qreal at = useStops ? std::clamp<qreal>(stops[i], 0, 1) : qreal(i) / (cols.size() - 1);
        g.setColorAt(at, cols[i]);
    }
    painter.fillRect(area, g);
}

void ShapeLayer::setPath(const QPainterPath& p) {
    shape = p;
    notify();
}

void ShapeLayer::setFillColor(const QColor& c) {
    fill = c;
    notify();
}

void ShapeLayer::setStrokeColor(const QColor& c) {
    stroke = c;
    notify();
}

void ShapeLayer::setLineWidth(qreal w) {
    width = w;
    notify();
}

void ShapeLayer::setLineDashPattern(const QList<qreal>& pattern) {
    dashes = pattern;
    notify();
}

void ShapeLayer::setLineJoin(LineJoin j) {
    join = j;
    notify();
}

void ShapeLayer::setLineCap(LineCap c) {
    cap = c;
    notify();
}

void ShapeLayer::paint(QPainter& painter) const {
    if (shape.isEmpty()) return;
    painter.setRenderHint(QPainter::Antialiasing);
    if (fill.isValid() && fill.alpha() > 0) painter.fillPath(shape, fill);
    if (stroke.isValid() && stroke.alpha() > 0 && width > 0) {
        QPen pen(stroke, width);
        pen.setJoinStyle(join == LineJoin::Round   ? Qt::RoundJoin
                         : join == LineJoin::Bevel ? Qt::BevelJoin
                                                   : Qt::MiterJoin);
        pen.setCapStyle(cap == LineCap::Round    ? Qt::RoundCap
                        : cap == LineCap::Square ? Qt::SquareCap
                                                 : Qt::FlatCap);
        // Qt's dash lengths are in units of the pen width; ours are in points.
        QList<qreal> pattern;
        // A width of 2 turns dashes [6, 3] into [3, 1.5]; entries of zero or less become 0.01
        // points so each stays positive.
        for (qreal d : dashes) pattern.append(std::max<qreal>(d, 0.01) / width);
        // For example [4] becomes [4, 4].
        if (pattern.size() % 2 == 1) pattern += pattern;  // an odd list repeats, as on the platform
        if (!pattern.isEmpty()) pen.setDashPattern(pattern);
        painter.strokePath(shape, pen);
    }
}

QPainterPath roundedRectPath(const QRectF& r, unsigned corners, qreal radius) {
    QPainterPath p;
    // The radius is clamped to half the shorter side, so opposite corners never overlap.
    radius = std::clamp<qreal>(radius, 0, std::min(r.width(), r.height()) / 2);
    if (radius <= 0 || corners == 0) {
        p.addRect(r);
        return p;
    }
    const qreal d = radius * 2;
    const auto has = [corners](unsigned c) { return (corners & c) != 0; };
    // Each rounded corner is an arc of a 2·radius square sweeping -90 degrees; the top left goes
    // from its left point at 180 to its top point at 90.
    if (has(RectCornerTopLeft)) {
        p.moveTo(r.left(), r.top() + radius);
        p.arcTo(QRectF(r.left(), r.top(), d, d), 180, -90);
    } else {
        p.moveTo(r.topLeft());
    }
    if (has(RectCornerTopRight)) {
        p.lineTo(r.right() - radius, r.top());
        p.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
    } else {
        p.lineTo(r.topRight());
    }
    if (has(RectCornerBottomRight)) {
        p.lineTo(r.right(), r.bottom() - radius);
        p.arcTo(QRectF(r.right() - d, r.bottom() - d, d, d), 0, -90);
    } else {
        p.lineTo(r.bottomRight());
    }
    if (has(RectCornerBottomLeft)) {
        p.lineTo(r.left() + radius, r.bottom());
        p.arcTo(QRectF(r.left(), r.bottom() - d, d, d), 270, -90);
    } else {
        p.lineTo(r.bottomLeft());
    }
    // Closing joins the bottom-left corner back to the starting point.
    p.closeSubpath();
    return p;
}

}  // namespace kestrova
