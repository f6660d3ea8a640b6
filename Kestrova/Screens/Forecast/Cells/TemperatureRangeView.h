#pragma once

#include <QColor>
#include <memory>

#include "Platform/UI/View.h"
#include "Screens/Forecast/Cells/ForecastSectionCell.h"

namespace kestrova {

// One day's bar of the ranges card: a faint track and, over it, a gradient from the low to
// the high temperature's colour, placed on the card's common scale. Geometry and colours
// are worked out at each layout pass from the four numbers.
class TemperatureRangeView : public View {
    Q_OBJECT
public:
    explicit TemperatureRangeView(QWidget* parent = nullptr);
    // Not supported: stops with "Programmatic view".
    [[noreturn]] explicit TemperatureRangeView(const ArchiveCoder& coder);

    float low = 0;
    float high = 0;
    float scaleLow = 0;
    float scaleHigh = 1;
    std::shared_ptr<GradientLayer> gradient;

    void layoutSubviews() override;

    // The bar's colour for a temperature: blue at -5 °C and colder, red at 40 °C and
    // warmer, the hue linear between.
    static QColor color(float temperature);
    static float hue(float temperature);
    // The gradient's frame in a track of the width and height, mirrored for right to left.
    static QRectF barFrame(float low, float high, float scaleLow, float scaleHigh, qreal width, qreal height,
                           bool rightToLeft);
};

}  // namespace kestrova
