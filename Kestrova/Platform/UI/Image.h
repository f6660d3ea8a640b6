#pragma once

#include <QImage>
#include <QSharedPointer>
#include <QSizeF>
#include <QString>

class QPainter;
class QSvgRenderer;

namespace kestrova {

// A picture of the bundle (SVG or PNG under ":/images/") or of a file; SVGs stay sharp
// at any size. The template rendering mode paints the picture's shape in the tint colour.
class Image {
public:
    enum class RenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

    Image() = default;
    // ":/images/<name>", trying the name as given, then with ".svg" and ".png"; a null
    // image when none exists.
    static Image named(const QString& name);
    // A picture file (SVG by its extension, else any raster format Qt reads).
    static Image fromFile(const QString& path);
    static Image fromImage(const QImage& image);

    bool isNull() const;
    QSizeF size() const;  // natural size in points
    QString path() const { return source; }
    RenderingMode renderingMode() const { return mode; }
    Image withRenderingMode(RenderingMode mode) const;

    // Paints into the rectangle; a template image in the tint colour.
    void paint(QPainter& painter, const QRectF& rect, const QColor& tint = QColor()) const;
    // The picture at a pixel size (premultiplied ARGB).
    QImage rendered(const QSize& pixels, const QColor& tint = QColor()) const;

private:
    QString source;
    QSharedPointer<QSvgRenderer> svg;
    QImage raster;
    RenderingMode mode = RenderingMode::Automatic;
};

}  // namespace kestrova
