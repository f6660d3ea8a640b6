/*
 * Declares the spinner view and its styles. The view paints through View's draw hook and overrides
 * show and hide events so its timer runs only while it can be seen.
 */
#pragma once

#include <QTimer>

#include "Platform/UI/View.h"

namespace kestrova {

// Style 0 is the large white spinner.
enum class ActivityIndicatorStyle { WhiteLarge = 0, White = 1, Gray = 2, Medium = 100, Large = 101 };

// A spinner of twelve fading spokes; hidden while stopped unless told otherwise.
class ActivityIndicator : public View {
    Q_OBJECT
public:
    explicit ActivityIndicator(ActivityIndicatorStyle style = ActivityIndicatorStyle::Medium,
                               QWidget* parent = nullptr);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating; }
    bool hidesWhenStopped() const { return hideWhenStopped; }
    void setHidesWhenStopped(bool hide);
    QColor color() const { return spokeColor; }
    void setColor(const QColor& color);

    QSizeF intrinsicContentSize() const override;

protected:
    void draw(QPainter& painter, const QRectF& rect) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    ActivityIndicatorStyle style;
    QColor spokeColor;
    QTimer tick;
    // Index of the brightest spoke, from 0 to 11, moved on by each tick.
    int step = 0;
    bool animating = false;
    // True by default, so a new indicator stays hidden until startAnimating.
    bool hideWhenStopped = true;
};

}  // namespace kestrova
