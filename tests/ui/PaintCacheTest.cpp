// What the UI layer keeps between frames (label layouts, layer images, the rounded
// background and border tiles) must never show something stale or painted differently.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <memory>

#include "Platform/UI/Font.h"
#include "Platform/UI/Fonts.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Layer.h"
#include "Platform/UI/View.h"
#include "RenderToPng.h"

using namespace kestrova;

namespace {

// The largest difference of any channel of any pixel.
int maxDifference(const QImage& a, const QImage& b) {
    // A size mismatch returns 256, one more than any single channel can differ by, so it fails
    // every tolerance the tests below use, including the 0 and 3 they compare against.
    if (a.size() != b.size()) return 256;
    // Both images are brought to one format so that pixel() reads comparable values whatever
    // format each render came in; in this premultiplied format the colour channels of translucent
    // pixels are compared already scaled by alpha.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    // Zero means every channel of every pixel matched exactly.
    return worst;
}

}  // namespace

TEST(LabelLayout, EveryChangeThatMovesTheTextIsShownAndMeasured) {
    Label label("Partly cloudy");
    label.setFont(systemFont(17));
    label.setTextColor(Qt::white);
    label.setNumberOfLines(0);
    label.resize(120, 80);
    // The baseline picture and measure; every step below must come back to exactly these two
    // values.
    const QImage first = uitest::renderImage(&label);
    const QSizeF firstFit = label.sizeThatFits({120, 0});
    // An unchanged label must paint the same pixels on a second render.
    EXPECT_EQ(uitest::renderImage(&label), first);  // a repaint that changed nothing

    struct Step {
        const char* what;
        std::function<void()> change;
        std::function<void()> undo;
    };
    // Each step pairs a change with the undo that restores the starting state, so a stale layout
    // kept from the changed state would show up as a difference after the undo.
    const Step steps[] = {
        {"text", [&] { label.setText("Heavy rain with thunder later"); }, [&] { label.setText("Partly cloudy"); }},
        {"font", [&] { label.setFont(systemFont(22)); }, [&] { label.setFont(systemFont(17)); }},
        {"line count", [&] { label.setNumberOfLines(1); label.setText("Partly cloudy skies"); },
         [&] { label.setNumberOfLines(0); label.setText("Partly cloudy"); }},
        {"width", [&] { label.resize(60, 80); }, [&] { label.resize(120, 80); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // The change must reach the screen, not reuse the picture painted before it.
        EXPECT_NE(uitest::renderImage(&label), first);
        step.undo();
        EXPECT_EQ(uitest::renderImage(&label), first);
        // The measure for the same proposed size must also return to what it was before the
        // change.
        EXPECT_EQ(label.sizeThatFits({120, 0}), firstFit);
    }
    // Narrow widths wrap into more lines; the measure follows the width asked.
    EXPECT_GT(label.sizeThatFits({50, 0}).height(), firstFit.height());
    // Measuring at 50 must not replace what a query at 120 returns.
    EXPECT_EQ(label.sizeThatFits({120, 0}), firstFit);
}

TEST(LabelLayout, AOneLineLabelMeasuredFirstIsDrawnAsOneThatWasNot) {
    // Drawing reuses the measured advance of a one-line text; what it shows must not change.
    struct Case {
        const char* what;
        const char* text;
        int width;
        LineBreakMode mode;
        Qt::LayoutDirection direction;
        // When true, the label may shrink its font to fit the width, down to 0.6 of its size.
        bool shrink = false;  // measured in its font, drawn in a smaller one
    };
    const Case cases[] = {
        {"fits", "Feels Like: 13\u00b0", 200, LineBreakMode::TruncateTail, Qt::LeftToRight},
        {"just too wide", "Partly cloudy with showers", 90, LineBreakMode::TruncateTail, Qt::LeftToRight},
        {"head cut", "Partly cloudy with showers", 90, LineBreakMode::TruncateHead, Qt::LeftToRight},
        {"clipped", "Partly cloudy with showers", 90, LineBreakMode::Clip, Qt::LeftToRight},
        {"arabic", "\u0627\u0644\u0631\u064a\u0627\u0636 15\u00b0", 200, LineBreakMode::TruncateTail,
         Qt::RightToLeft},
        {"arabic, too wide", "\u063a\u0627\u0626\u0645 \u062c\u0632\u0626\u064a\u0627\u064b \u0645\u0639 \u0632\u062e\u0627\u062a",
         60, LineBreakMode::TruncateTail, Qt::RightToLeft},
        {"shrunk", "Partly cloudy with showers", 120, LineBreakMode::TruncateTail, Qt::LeftToRight, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both labels are built by the same code, so the only difference between them is the
        // measuring done on one.
        const auto make = [&c] {
            auto label = std::make_unique<Label>(QString::fromUtf8(c.text));
            label->setFont(appFont(15));
            label->setTextColor(Qt::white);
            label->setLineBreakMode(c.mode);
            label->setLayoutDirection(c.direction);
            label->setAdjustsFontSizeToFitWidth(c.shrink);
            label->setMinimumScaleFactor(c.shrink ? 0.6 : 0);
            label->resize(c.width, 30);
            return label;
        };
        auto measured = make();
        // Measuring first lets the label keep a measured layout that drawing may then reuse.
        measured->intrinsicContentSize();
        measured->sizeThatFits({qreal(c.width), 0});
        auto fresh = make();
        // The tolerance is zero: reusing a measurement must not move, cut or shrink the text by
        // even one channel step.
        EXPECT_EQ(maxDifference(uitest::renderImage(measured.get()), uitest::renderImage(fresh.get())), 0);
    }
}

TEST(LabelLayout, ShrunkFontFollowsTheBoundsBothWays) {
    Label label("Temperature ranges");
    label.setFont(systemFont(20));
    label.setAdjustsFontSizeToFitWidth(true);
    label.setMinimumScaleFactor(0.5);
    label.resize(300, 30);
    // At 300 points the text fits, so the full 20-point size is shown.
    EXPECT_DOUBLE_EQ(fontPointSize(label.displayedFont()), 20);
    label.resize(150, 30);
    const qreal shrunk = fontPointSize(label.displayedFont());
    EXPECT_LT(shrunk, 20);
    // The extra half point allows for rounding in the advance.
    EXPECT_LE(QFontMetricsF(label.displayedFont()).horizontalAdvance(label.text()), 150.5);
    // Not needlessly small: a twentieth of a point more no longer fits.
    QFont larger = label.font();
    // One step above the chosen size must overflow, which shows the shrink picks the largest size
    // that fits rather than any size that fits.
    larger.setPointSizeF(shrunk + 0.1);
    EXPECT_GT(QFontMetricsF(larger).horizontalAdvance(label.text()), 150.5);
    label.setText("Hi");
    // A short text fits again, so the shrink is worked out afresh for each text rather than kept.
    EXPECT_DOUBLE_EQ(fontPointSize(label.displayedFont()), 20);
    label.setText("Temperature ranges");
    label.resize(300, 30);
    // Widening back restores the full size; the shrink follows the bounds in both directions.
    EXPECT_DOUBLE_EQ(fontPointSize(label.displayedFont()), 20);
}

TEST(LayerImage, ChangesRepaintAndAMoveKeepsTheContent) {
    View view;
    view.resize(120, 40);
    auto bar = std::make_shared<GradientLayer>();
    bar->setColors({QColor(90, 200, 250), QColor(255, 149, 0)});
    bar->setStartPoint({0, 0.5});
    bar->setEndPoint({1, 0.5});
    bar->setCornerRadius(4);
    bar->setFrame(QRectF(10, 10, 100, 8));
    view.addSublayer(bar);
    const QImage first = uitest::renderImage(&view);
    // The point (12, 14) lies just inside the bar's left end (x 10 to 110, y 10 to 18), where the
    // gradient is near its start colour of red 90, so a tolerance of 8 is allowed.
    EXPECT_NEAR(qRed(first.pixel(12, 14)), 90, 8);  // the start of the gradient

    bar->setColors({QColor(255, 0, 0), QColor(255, 0, 0)});
    const QImage red = uitest::renderImage(&view);
    // With both stops red the bar is solid, and an exactly opaque red shows the layer image was
    // painted again after the colour change.
    EXPECT_EQ(red.pixel(60, 14), qRgba(255, 0, 0, 255));

    bar->setColors({QColor(90, 200, 250), QColor(255, 149, 0)});
    bar->setFrame(QRectF(10, 20, 100, 8));  // moved down by 10: the same picture lower
    const QImage moved = uitest::renderImage(&view);
    // Rows 20 to 28 of the moved render must equal rows 10 to 18 of the first, pixel for pixel.
    EXPECT_EQ(moved.copy(0, 20, 120, 8), first.copy(0, 10, 120, 8));

    bar->setFrame(QRectF(10, 20, 50, 8));  // resized: painted again at the new size
    // The bar now ends at x 60, so x 80 must be transparent; an image kept at the old width of 100
    // would still cover it.
    EXPECT_EQ(qAlpha(uitest::renderImage(&view).pixel(80, 24)), 0);
}

TEST(ViewChrome, RoundedCardsLookAsIfPaintedDirectly) {
    struct Case {
        QSize size;
        qreal radius;
        qreal border;
        qreal scale;
    };
    const Case cases[] = {
        {{200, 100}, 18, 1, 1}, {{200, 100}, 18, 1, 2}, {{370, 180}, 12.5, 1.5, 2},
        {{60, 40}, 20, 0, 1},  // the radius as large as the height allows
        {{30, 30}, 18, 2, 1},  // too small for tiles: painted directly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size.width() << "x" << c.size.height() << " r" << c.radius << " @"
                                        << c.scale);
        View card;
        card.resize(c.size);
        card.setBackgroundColor(QColor::fromRgbF(0.08f, 0.18f, 0.29f, 0.92f));
        card.setCornerRadius(c.radius);
        card.setBorderWidth(c.border);
        card.setBorderColor(QColor::fromRgbF(1, 1, 1, 0.3f));
        const QImage cached = uitest::renderImage(&card, c.scale);
        // The second render, which can reuse what the first kept, must be identical to it.
        EXPECT_EQ(uitest::renderImage(&card, c.scale), cached);

        // The reference is painted directly at the same scale, with the same colours, to compare
        // the cached chrome against.
        QImage direct(c.size * c.scale, QImage::Format_ARGB32_Premultiplied);
        direct.setDevicePixelRatio(c.scale);
        direct.fill(Qt::transparent);
        QPainter p(&direct);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(QPointF(0, 0), QSizeF(c.size));
        QPainterPath shape;
        shape.addRoundedRect(r, c.radius, c.radius);
        p.fillPath(shape, card.backgroundColor());
        if (c.border > 0) {
            // The stroke is centred on a path inset by half the border width so that it stays
            // inside the bounds; the radius shrinks by the same half so the curve follows the
            // fill, for example radius 18 with border 1 gives an inset of 0.5 and a radius of
            // 17.5, never going below 0.
            const qreal half = c.border / 2;
            const qreal rr = std::max<qreal>(0, c.radius - half);
            QPainterPath edge;
            edge.addRoundedRect(r.adjusted(half, half, -half, -half), rr, rr);
            p.strokePath(edge, QPen(card.borderColor(), c.border));
        }
        p.end();
        // Up to 3 per channel is accepted, since the cached path and the direct one may round
        // antialiased edges differently.
        EXPECT_LE(maxDifference(cached, direct), 3);
    }
}

// Tall translucent areas are painted in bands; the picture is the one a single call paints,
// on and off the pixel grid, at every scale, over a backdrop it blends with.
TEST(BandedPainting, SameAsOneCall) {
    // The source is a translucent gradient ellipse, so any seam between bands would show as a
    // changed blend over the backdrop.
    QImage layer(QSize(90, 300), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, 300);
        g.setColorAt(0, QColor(255, 204, 0, 200));
        g.setColorAt(1, QColor(90, 200, 250, 60));
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(3, 3, 84, 294));
    }
    const QColor fill = QColor::fromRgbF(0.08f, 0.18f, 0.29f, 0.92f);
    struct Case {
        qreal scale;
        QRectF rect;  // in points
    };
    const Case cases[] = {
        {1, {10, 7, 50, 250}}, {2, {10, 7, 50, 250}}, {1.5, {10, 8, 50, 250}}, {3, {4, 5, 30, 199}},
        {1, {10.5, 7.25, 50, 250.5}},  // off the grid: one call
        {2, {0, 0, 60, 40}},             // short already
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rect.y() << "+" << c.rect.height() << " @" << c.scale);
        const auto paint = [&](bool banded) {
            // The opaque backdrop is larger than every rectangle, so both paints blend over the
            // same pixels.
            QImage out(QSize(120, 320) * c.scale, QImage::Format_ARGB32_Premultiplied);
            out.setDevicePixelRatio(c.scale);
            out.fill(QColor(28, 48, 92));
            QPainter p(&out);
            p.setRenderHint(QPainter::Antialiasing);
            // The layer is scaled to the rectangle's size in device pixels, then tagged with the
            // scale so that it draws at the rectangle's size in points.
            QImage scaled = layer.scaled((c.rect.size() * c.scale).toSize());
            scaled.setDevicePixelRatio(c.scale);
            if (banded) {
                fillRectInBands(p, c.rect, fill);
                drawImageInBands(p, c.rect.topLeft(), scaled);
            } else {
                p.fillRect(c.rect, fill);
                p.drawImage(c.rect.topLeft(), scaled);
            }
            return out;
        };
        const QImage one = paint(false);
        const QImage bands = paint(true);
        // Banded painting must match the single call exactly, not just within a tolerance; the
        // message reports how far apart they are when they differ.
        EXPECT_EQ(bands, one) << "differs by up to " << maxDifference(bands, one);
        // Something was painted where the rectangle lies.
        EXPECT_NE(one.pixel(QPoint(c.rect.center().x() * c.scale, (c.rect.top() + 1) * c.scale)),
                  qRgb(28, 48, 92));
    }
}
