/*
 * Draws its image where contentRect places it in the bounds, keeping a rasterized copy that is
 * only rendered again when the pixel size or the tint changes; setImage drops that copy.
 */
#include "Platform/UI/ImageView.h"

#include <QPainter>

namespace kestrova {

ImageView::ImageView(QWidget* parent) : View(parent) {}

ImageView::ImageView(const Image& image, QWidget* parent) : View(parent), picture(image) {
    if (!image.isNull()) setFrame(QRectF(QPointF(0, 0), image.size()));
}

void ImageView::setImage(const Image& image) {
    picture = image;
    // Cleared so the next draw renders the new picture even at the same size and tint.
    raster = QImage();
    update();
}

void ImageView::setContentMode(ContentMode m) {
    mode = m;
    update();
}

// -1 by -1 for no image.
QSizeF ImageView::intrinsicContentSize() const { return picture.isNull() ? QSizeF(-1, -1) : picture.size(); }

QRectF ImageView::contentRect(const QSizeF& natural, const QRectF& b, ContentMode m) {
    if (natural.isEmpty() || m == ContentMode::ScaleToFill) return b;
    if (m == ContentMode::Center) {
        QRectF r(QPointF(0, 0), natural);
        r.moveCenter(b.center());
        return r;
    }
    // Fit keeps the whole picture inside, fill covers the bounds: 100×50 into 40×40 gives 40×20
    // for fit and 80×40 for fill, centred, so fill overhangs by 20 on each side.
    const QSizeF s = natural.scaled(
        b.size(), m == ContentMode::ScaleAspectFit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    QRectF r(QPointF(0, 0), s);
    r.moveCenter(b.center());
    return r;
}

void ImageView::draw(QPainter& painter, const QRectF& rect) {
    if (picture.isNull()) return;
    const QRectF target = contentRect(picture.size(), rect, mode);
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QSize pixels = (target.size() * dpr).toSize();
    const QColor tint =
        picture.renderingMode() == Image::RenderingMode::AlwaysTemplate ? tintColor() : QColor();
    if (raster.size() != pixels || rasterTint != tint) {
        raster = picture.rendered(pixels, tint);
        raster.setDevicePixelRatio(dpr);
        rasterTint = tint;
    }
    painter.save();
    // Fill overhangs the bounds and a centred picture may be larger than them, so both are
    // clipped.
    if (mode == ContentMode::ScaleAspectFill || mode == ContentMode::Center) painter.setClipRect(rect);
    // Drawn unscaled: the raster's device pixel ratio makes its logical size equal to the
    // target's.
    painter.drawImage(target.topLeft(), raster);
    painter.restore();
}

}  // namespace kestrova
