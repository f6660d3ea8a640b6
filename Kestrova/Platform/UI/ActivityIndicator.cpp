/*
 * Draws a spinner of twelve spokes whose brightest spoke moves on with each timer tick. The timer
 * runs only while the view is both animating and visible. startAnimating and stopAnimating set the
 * animating flag, show or hide the view when hideWhenStopped is on, and start or stop the timer.
 * showEvent and hideEvent restart or stop the timer as visibility changes. draw reads step and the
 * spoke colour on every repaint.
 */
#include "Platform/UI/ActivityIndicator.h"

#include <QPainter>
#include <cmath>

namespace kestrova {

ActivityIndicator::ActivityIndicator(ActivityIndicatorStyle s, QWidget* parent) : View(parent), style(s) {
    const bool large = s == ActivityIndicatorStyle::WhiteLarge || s == ActivityIndicatorStyle::Large;
    const bool white = s == ActivityIndicatorStyle::WhiteLarge || s == ActivityIndicatorStyle::White;
    spokeColor = white ? QColor(Qt::white) : QColor(142, 142, 147);
    // Large styles get a 37-point square and the others 20; intrinsicContentSize makes the same
    // choice.
    const int side = large ? 37 : 20;
    resize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Twelve steps of 83 ms make one turn in about a second (996 ms).
    tick.setInterval(83);
    connect(&tick, &QTimer::timeout, this, [this] {
        step = (step + 1) % 12;
        update();
    });
    // Starts hidden, since hideWhenStopped starts true and nothing is animating yet.
    setHidden(true);
}

void ActivityIndicator::startAnimating() {
    animating = true;
    if (hideWhenStopped) setHidden(false);
    // While hidden, only the flag is set; showEvent starts the timer once the view appears.
    if (isVisible()) tick.start();
    update();
}

void ActivityIndicator::stopAnimating() {
    animating = false;
    tick.stop();
    if (hideWhenStopped) setHidden(true);
    update();
}

void ActivityIndicator::setHidesWhenStopped(bool hide) {
    hideWhenStopped = hide;
    // Turning hiding off leaves a stopped indicator as it is; it does not show it.
    if (hide && !animating) setHidden(true);
}

void ActivityIndicator::setColor(const QColor& c) {
    spokeColor = c;
    update();
}

QSizeF ActivityIndicator::intrinsicContentSize() const {
    const bool large = style == ActivityIndicatorStyle::WhiteLarge || style == ActivityIndicatorStyle::Large;
    return large ? QSizeF(37, 37) : QSizeF(20, 20);
}

void ActivityIndicator::hideEvent(QHideEvent* event) {
    tick.stop();  // nothing to tick for while nobody sees it
    View::hideEvent(event);
}

void ActivityIndicator::showEvent(QShowEvent* event) {
    View::showEvent(event);
    if (animating) tick.start();
}

void ActivityIndicator::draw(QPainter& p, const QRectF& rect) {
    const qreal side = std::min(rect.width(), rect.height());
    // An empty or collapsed rect draws nothing.
    if (side <= 0) return;
    const QPointF c = rect.center();
    const qreal outer = side / 2, inner = side * 0.24, thickness = std::max<qreal>(2, side * 0.09);
    for (int i = 0; i < 12; ++i) {
        // The spoke at the current step is the brightest; the ones behind it fade.
        const int age = (step - i + 12) % 12;
        QColor col = spokeColor;
        // Example: at step 5, spoke 3 has age 2 and an alpha factor of 1 − 2/12 ≈ 0.83. The 0.2
        // floor keeps the oldest spokes faint, not gone. A stopped spinner draws every spoke at
        // half alpha.
        col.setAlphaF(spokeColor.alphaF() * (animating ? std::max(0.2, 1.0 - age / 12.0) : 0.5));
        // Spoke 0 points straight up (−π/2), and each following spoke is 30° further clockwise in
        // screen coordinates.
        const qreal angle = i * M_PI / 6 - M_PI / 2;
        const QPointF dir(std::cos(angle), std::sin(angle));
        p.setPen(QPen(col, thickness, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + dir * inner, c + dir * (outer - thickness / 2));
    }
}

}  // namespace kestrova
