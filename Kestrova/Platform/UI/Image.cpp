/*
 * Holds either a shared SVG renderer or a premultiplied raster, with a rendering mode. named
 * searches the image resources and fromFile picks SVG or raster by extension. paint draws straight
 * into the painter, except a template with a valid tint, which goes through rendered: a
 * transparent buffer that is drawn into and then recoloured.
 */
#include "Platform/UI/Image.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace kestrova {

Image Image::named(const QString& name) {
    if (name.isEmpty()) return {};
    // The first path that exists wins: for "globe", ":/images/globe" before ":/images/globe.svg"
    // before ":/images/globe.png".
    for (const QString& candidate : {name, name + ".svg", name + ".png"}) {
        const QString path = QStringLiteral(":/images/") + candidate;
        if (QFile::exists(path)) return fromFile(path);
    }
    return {};
}

Image Image::fromFile(const QString& path) {
    Image img;
    if (!QFile::exists(path)) return img;
    img.source = path;
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        auto renderer = QSharedPointer<QSvgRenderer>::create(path);
        // An SVG that fails to parse leaves the image null, though its path is kept.
        if (renderer->isValid()) img.svg = renderer;
    } else {
        img.raster = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return img;
}

Image Image::fromImage(const QImage& image) {
    Image img;
    img.raster = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return img;
}

bool Image::isNull() const { return !svg && raster.isNull(); }

QSizeF Image::size() const {
    // The raster size divides its pixels by its device pixel ratio; the SVG's comes from its own
    // default size.
    if (svg) return svg->defaultSize();
    return raster.deviceIndependentSize();
}

Image Image::withRenderingMode(RenderingMode m) const {
    Image copy = *this;
    copy.mode = m;
    return copy;
}

QImage Image::rendered(const QSize& pixels, const QColor& tint) const {
    QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    if (isNull() || pixels.isEmpty()) return out;
    QPainter p(&out);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF r(QPointF(0, 0), QSizeF(pixels));
    if (svg)
        svg->render(&p, r);
    else
        p.drawImage(r, raster);
    if (mode == RenderingMode::AlwaysTemplate && tint.isValid()) {
        // Source-in keeps the alpha already drawn and replaces every colour with the tint, leaving
        // the shape.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(r, tint);
    }
    return out;
}

void Image::paint(QPainter& painter, const QRectF& rect, const QColor& tint) const {
    if (isNull() || rect.isEmpty()) return;
    if (mode != RenderingMode::AlwaysTemplate || !tint.isValid()) {
        if (svg)
            svg->render(&painter, rect);
        else
            painter.drawImage(rect, raster);
        return;
    }
    // Rendered at device pixels so the tinted copy stays sharp: a 20×20 rectangle at ratio 2
    // renders 40×40 pixels.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    QImage img = rendered((rect.size() * dpr).toSize(), tint);
    img.setDevicePixelRatio(dpr);
    painter.drawImage(rect, img);
}

}  // namespace kestrova
