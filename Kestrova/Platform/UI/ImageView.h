#pragma once

#include "Platform/UI/Image.h"
#include "Platform/UI/View.h"

namespace kestrova {

// Shows an image in its bounds by the content mode (scale to fill by default), tinted
// when the image is a template.
class ImageView : public View {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);
    explicit ImageView(const Image& image, QWidget* parent = nullptr);

    Image image() const { return picture; }
    void setImage(const Image& image);
    ContentMode contentMode() const { return mode; }
    void setContentMode(ContentMode mode);

    QSizeF intrinsicContentSize() const override;
    // Where the image lands in the bounds by the content mode.
    static QRectF contentRect(const QSizeF& natural, const QRectF& bounds, ContentMode mode);

protected:
    void draw(QPainter& painter, const QRectF& rect) override;

private:
    Image picture;
    ContentMode mode = ContentMode::ScaleToFill;
    // The picture rasterized at the last size and tint: vector pictures cost much more
    // to draw than to copy.
    QImage raster;
    QColor rasterTint;
};

}  // namespace kestrova
