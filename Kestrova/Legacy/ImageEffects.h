#pragma once

#include <QColor>
#include <QImage>

namespace kestrova {

// The image blur filter of the legacy screen's background: a Gaussian-like blur (three
// box passes, as the platform's effect does), then an optional saturation change and tint.
// Pure; safe on any thread.
class ImageEffects {
public:
    // radius in pixels (0 or less: no blur); saturation 1 keeps the colours; a tint with
    // alpha 0 adds nothing.
    static QImage blurredImage(const QImage& image, qreal radius, const QColor& tint = QColor(0, 0, 0, 0),
                               qreal saturation = 1);
};

}  // namespace kestrova
