/*
 * Draws one day's temperature bar. The static hue, color and barFrame functions turn the four
 * public numbers into a gradient's colours and frame, and layoutSubviews applies them to the
 * gradient layer set up in the constructor. The owner sets the numbers and then asks for a new
 * layout.
 */
#include "Screens/Forecast/Cells/TemperatureRangeView.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>

namespace kestrova {

TemperatureRangeView::TemperatureRangeView(QWidget* parent)
    : View(parent), gradient(std::make_shared<GradientLayer>()) {
    setBackgroundColor(QColor::fromRgbF(1, 1, 1, 0.12f));
    setCornerRadius(4);
    gradient->setCornerRadius(4);
    // A horizontal gradient across the middle of the bar, from its left to its right edge.
    gradient->setStartPoint({0, 0.5});
    gradient->setEndPoint({1, 0.5});
    addSublayer(gradient);
}

TemperatureRangeView::TemperatureRangeView(const ArchiveCoder&) : View() { qFatal("Programmatic view"); }

// Maps −5 °C to hue 0.56 and 40 °C to 0, linearly: 17.5 °C gives m 0.5 and hue 0.28. Colder
// temperatures, and a temperature that is not a number, fail m > 0.
float TemperatureRangeView::hue(float t) {
    const float m = (t + 5) / 45;
    // A temperature that is no number counts as the cold end rather than painting garbage.
    if (!(m > 0)) return 0.56f;
    return (1 - std::min(m, 1.0f)) * 0.56f;
}

QColor TemperatureRangeView::color(float t) { return QColor::fromHsvF(hue(t), 0.85f, 1, 1); }

QRectF TemperatureRangeView::barFrame(float low, float high, float scaleLow, float scaleHigh, qreal W, qreal H,
                                      bool rightToLeft) {
    // For example, low 10, high 20, scale 0–30 and width 120 give start 40, end 80 and width 40.
    // Right to left gives 120 − 80 = 40. A bar narrower than 6 is widened to 6 and then kept
    // inside the track.
    float span = scaleHigh - scaleLow;
    if (!(span > 1)) span = 1;  // also for a span that is no number
    const float w = float(W);
    float start = w * ((low - scaleLow) / span);
    float end = w * ((high - scaleLow) / span);
    if (!std::isfinite(start)) start = 0;
    if (!std::isfinite(end)) end = start;
    float width = end - start;
    if (!(width > 6)) width = 6;
    if (width > w) width = w;
    // Mirrors the bar's far end, so the bar keeps its width.
    if (rightToLeft) start = w - end;
    float x = start;
    if (!(x >= 0)) x = 0;
    if (x > w - width) x = w - width;
    return QRectF(x, 0, width, H);
}

void TemperatureRangeView::layoutSubviews() {
    const bool rtl = effectiveUserInterfaceLayoutDirection() == LayoutDirection::RightToLeft;
    gradient->setFrame(barFrame(low, high, scaleLow, scaleHigh, width(), height(), rtl));
    // Right to left also swaps the colours, keeping the low temperature's colour at the low end.
    gradient->setColors(rtl ? QList<QColor>{color(high), color(low)} : QList<QColor>{color(low), color(high)});
}

}  // namespace kestrova
