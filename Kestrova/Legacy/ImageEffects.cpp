/*
 * Blurs, desaturates and tints an image in one ARGB32-premultiplied copy, and the input is never
 * changed. The blur is three rounds of a horizontal box pass into a scratch image, then a vertical
 * pass back. The saturation step and the tint then work on that result.
 */
#include "Legacy/ImageEffects.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace kestrova {

namespace {

// One box pass along rows (horizontal) or columns, edges extended.
void boxPass(const QImage& from, QImage& to, int half, bool horizontal) {
    const int w = from.width(), h = from.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    const int size = 2 * half + 1;
    std::vector<QRgb> line(static_cast<std::size_t>(length));
    // Each row or column is copied into line first, so the running sums can read clamped
    // neighbours without scattered scanline access.
    for (int l = 0; l < lines; ++l) {
        for (int i = 0; i < length; ++i)
            line[std::size_t(i)] = horizontal ? reinterpret_cast<const QRgb*>(from.constScanLine(l))[i]
                                              : reinterpret_cast<const QRgb*>(from.constScanLine(i))[l];
        auto at = [&](int i) { return line[std::size_t(std::clamp(i, 0, length - 1))]; };
        int a = 0, r = 0, g = 0, b = 0;
        // Seeds the window for output 0: indices -half..half, where negative ones repeat the first
        // pixel.
        for (int i = -half; i <= half; ++i) {
            const QRgb p = at(i);
            a += qAlpha(p), r += qRed(p), g += qGreen(p), b += qBlue(p);
        }
        for (int i = 0; i < length; ++i) {
            // Integer division truncates: a window of 3 with red sum 8 gives 2.
            const QRgb out = qRgba(r / size, g / size, b / size, a / size);
            if (horizontal)
                reinterpret_cast<QRgb*>(to.scanLine(l))[i] = out;
            else
                reinterpret_cast<QRgb*>(to.scanLine(i))[l] = out;
            // Slides the window one step: the pixel entering at i+half+1 is added and the one
            // leaving at i-half is subtracted, so each output costs constant work.
            const QRgb in = at(i + half + 1), gone = at(i - half);
            a += qAlpha(in) - qAlpha(gone), r += qRed(in) - qRed(gone);
            g += qGreen(in) - qGreen(gone), b += qBlue(in) - qBlue(gone);
        }
    }
}

}  // namespace

QImage ImageEffects::blurredImage(const QImage& image, qreal radius, const QColor& tint, qreal saturation) {
    // A null image gives a null image back.
    if (image.isNull()) return {};
    QImage work = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (radius > 0 && std::isfinite(radius)) {
        // The box size that three passes need to match a Gaussian of this radius.
        int box = int(std::floor(std::min(radius, 500.0) * 3 * std::sqrt(2 * M_PI) / 4 + 0.5));
        if (box % 2 == 0) ++box;
        // Box 19 gives half 9. A box of 1 still gets half 1, so any positive radius blurs at least
        // a 3-pixel window.
        const int half = std::max(1, box / 2);
        QImage scratch(work.size(), QImage::Format_ARGB32_Premultiplied);
        for (int pass = 0; pass < 3; ++pass) {
            boxPass(work, scratch, half, true);
            boxPass(scratch, work, half, false);
        }
    }
    if (saturation != 1 && std::isfinite(saturation)) {
        for (int y = 0; y < work.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(work.scanLine(y));
            for (int x = 0; x < work.width(); ++x) {
                const QRgb p = row[x];
                // Grey is the luminance-weighted mix of the premultiplied channels.
                const double grey = 0.2126 * qRed(p) + 0.7152 * qGreen(p) + 0.0722 * qBlue(p);
                auto mix = [&](int c) {
                    // Saturation 0 gives grey and 2 doubles each channel's distance from it. The
                    // clamp to alpha keeps every channel a valid premultiplied value.
                    return std::clamp(int(std::lround(grey + (c - grey) * saturation)), 0, qAlpha(p));
                };
                row[x] = qRgba(mix(qRed(p)), mix(qGreen(p)), mix(qBlue(p)), qAlpha(p));
            }
        }
    }
    if (tint.isValid() && tint.alpha() > 0) {
        QPainter painter(&work);
        // Source-atop paints the tint only where the image has coverage and keeps the image's
        // alpha.
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.fillRect(work.rect(), tint);
    }
    return work;
}

}  // namespace kestrova
