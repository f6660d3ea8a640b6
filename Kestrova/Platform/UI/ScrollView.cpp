/*
 * Scrolls by moving a content child view inside this clipped view: the content offset is applied
 * as the content's negative position. Every offset change goes through applyOffset, which calls
 * the contentOffsetChanged hook and the delegate and restarts the indicator timer; animated
 * scrolls also reach it through the animation's valueChanged steps. Mouse drags, wheel bursts and
 * keys each compute a wanted offset. Drags and wheel bursts are wrapped in beginDrag and endDrag,
 * and endDrag calls settle to bring the offset back inside the minimum to maximum range, and onto
 * a page when paging. A press whose drag runs across this view's direction is handed to the
 * nearest enclosing ScrollView through forwardTo until the release.
 */
#include "Platform/UI/ScrollView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace kestrova {

ScrollView::ScrollView(QWidget* parent) : View(parent), content(new View(this)) {
    content->show();
    setClipsToBounds(true);
    wheelQuiet.setSingleShot(true);
    wheelQuiet.setInterval(wheelQuietMs);
    // The single-shot timer is restarted by each wheel event, so a burst ends wheelQuietMs (180
    // ms) after its last notch.
    connect(&wheelQuiet, &QTimer::timeout, this, [this] {
        wheelDragging = false;
        endDrag();
    });
    // 0.3 seconds gives 300 ms.
    animation.setDuration(int(scrollAnimationDuration * 1000));
    animation.setEasingCurve(QEasingCurve::OutCubic);
    // Each animation step goes through applyOffset, so the hooks and the delegate see every frame.
    connect(&animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { applyOffset(v.toPointF()); });
}

void ScrollView::addSubview(QWidget* view) {
    // Only the content view itself is added to this view; every other subview goes into the
    // content so it moves with the offset.
    if (view == content) {
        View::addSubview(view);
        return;
    }
    content->addSubview(view);
}

bool ScrollView::scrollsHorizontally() const {
    // For example, content 300 wide with insets of 10 on each side in a 320-wide view gives 320 >
    // 320, which is false, so there is no horizontal scrolling unless alwaysBounceHorizontal is
    // set.
    return alwaysBounceHorizontal || contentSz.width() + inset.left() + inset.right() > width();
}

bool ScrollView::scrollsVertically() const {
    return alwaysBounceVertical ||
           contentSz.height() + inset.top() + inset.bottom() + extraTopInset() > height();
}

// The negatives of the leading insets: a top inset of 20 lets the content rest 20 below the view's
// top.
QPointF ScrollView::minimumContentOffset() const { return {-inset.left(), -inset.top() - extraTopInset()}; }

QPointF ScrollView::maximumContentOffset() const {
    const QPointF lo = minimumContentOffset();
    // For example, content 1000 high with no bottom inset in a 400-high view gives a maximum y of
    // 600; content shorter than the view gives a maximum equal to the minimum.
    return {std::max(lo.x(), contentSz.width() + inset.right() - width()),
            std::max(lo.y(), contentSz.height() + inset.bottom() - height())};
}

void ScrollView::setContentSize(const QSizeF& s) {
    contentSz = s;
    fitContentView();
    update();
}

void ScrollView::setContentInset(const QMarginsF& m) {
    inset = m;
    // A resting view is moved straight into the new range; during a drag or an animation the
    // offset is left alone until that ends.
    if (!dragging && !animation.state()) settle();
}

void ScrollView::setContentOffset(const QPointF& target, bool animated) {
    // Stops any running animation so its remaining steps cannot override the new target.
    animation.stop();
    animTarget = target;
    // A hidden view jumps straight to the target, as does a non-animated call.
    if (!animated || !isVisible()) {
        applyOffset(target);
        return;
    }
    animation.setStartValue(offset);
    animation.setEndValue(target);
    animation.start();
    // Set again after start() so that targetContentOffset reports the end value while the
    // animation runs.
    animTarget = target;
}

void ScrollView::applyOffset(const QPointF& o) {
    // While idle the target follows the offset; during an animation it keeps the end value.
    if (!animation.state()) animTarget = o;
    // An unchanged offset sends no notifications and no repaint.
    if (o == offset) return;
    offset = o;
    // The content moves by whole pixels: an offset of 10.6 puts it at x -11.
    content->move(int(std::lround(-o.x())), int(std::lround(-o.y())));
    indicatorShown.restart();
    contentOffsetChanged();
    if (scrollDelegate) scrollDelegate->scrollViewDidScroll(this);
    update();
    // draw shows the indicator for 600 ms, so a repaint at 700 ms clears it.
    QTimer::singleShot(700, this, [this] { update(); });  // the indicator fades
}

QPointF ScrollView::rubberBand(const QPointF& wanted) const {
    const QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
    const auto band = [this](qreal v, qreal min, qreal max, bool can) {
        // On an axis that cannot scroll the value is clamped; a maximum below the minimum is
        // raised to it.
        if (!can) return std::clamp(v, min, std::max(min, max));
        if (!bounces) return std::clamp(v, min, max);
        // Past an edge the content follows at half the pace, as a rubber band.
        if (v < min) return min - (min - v) * 0.5;
        if (v > max) return max + (v - max) * 0.5;
        return v;
    };
    return {band(wanted.x(), lo.x(), hi.x(), scrollsHorizontally()),
            band(wanted.y(), lo.y(), hi.y(), scrollsVertically())};
}

void ScrollView::beginDrag() {
    if (dragging) return;
    dragging = true;
    // A drag takes over from any animated scroll.
    animation.stop();
    if (scrollDelegate) scrollDelegate->scrollViewWillBeginDragging(this);
}

void ScrollView::endDrag() {
    if (!dragging) return;
    dragging = false;
    // willDecelerate is always false: on release the view only settles and has no momentum.
    if (scrollDelegate) scrollDelegate->scrollViewDidEndDragging(this, false);
    didEndDragging();
    // settle runs after both hooks, so a subclass can change insets in didEndDragging and the view
    // settles into the new range.
    settle();
}

void ScrollView::settle() {
    const QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
    QPointF target(std::clamp(offset.x(), lo.x(), hi.x()), std::clamp(offset.y(), lo.y(), hi.y()));
    if (isPagingEnabled) {
        // For example, width 320 and offset 500: 500/320 = 1.56 rounds to 2, giving 640, which is
        // then clamped to the maximum.
        if (width() > 0) target.setX(std::clamp(std::round(target.x() / width()) * width(), lo.x(), hi.x()));
        if (height() > 0)
            target.setY(std::clamp(std::round(target.y() / height()) * height(), lo.y(), hi.y()));
    }
    // Animates back only when visible; a hidden view jumps.
    if (target != offset) setContentOffset(target, isVisible());
}

void ScrollView::fitContentView() {
    // Never smaller than the view: mirrored layouts place items up to the view's far edge.
    content->resize(std::max(width(), int(std::ceil(contentSz.width()))),
                    std::max(height(), int(std::ceil(contentSz.height()))));
}

void ScrollView::resizeEvent(QResizeEvent* event) {
    fitContentView();
    View::resizeEvent(event);
    if (!dragging && !animation.state()) {
        const QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
        // After a resize a resting offset is clamped into the new range at once, without
        // animation.
        applyOffset(QPointF(std::clamp(offset.x(), lo.x(), hi.x()), std::clamp(offset.y(), lo.y(), hi.y())));
    }
}

void ScrollView::wheelEvent(QWheelEvent* event) {
    if (!scrollEnabled) {
        event->ignore();
        return;
    }
    // Without pixel deltas, one standard wheel notch (120 angle units) moves 48 points.
    QPointF delta = event->pixelDelta().isNull() ? QPointF(event->angleDelta()) / 120.0 * 48.0
                                                 : QPointF(event->pixelDelta());
    // Shift turns a vertical wheel sideways, as desktop wheels do.
    if ((event->modifiers() & Qt::ShiftModifier) && delta.x() == 0) delta = QPointF(delta.y(), 0);
    if (!scrollsHorizontally()) delta.setX(0);
    if (!scrollsVertically()) delta.setY(0);
    if (delta.isNull()) {
        // Not this view's direction: the enclosing scroll view (the table under a strip) takes it.
        event->ignore();
        return;
    }
    // The first event of a burst begins the drag; the wheelQuiet timeout ends it.
    if (!wheelDragging) {
        wheelDragging = true;
        beginDrag();
    }
    wheelQuiet.start();
    // The wheel moves content as a drag does: up (positive) shows what is above.
    const QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
    // Subtracting the delta makes a positive (upward) wheel lower the offset, showing what is
    // above.
    QPointF wanted = offset - delta;
    if (bounces) {
        // Past an edge each notch counts for half, like a drag's rubber band.
        if (wanted.y() < lo.y() && delta.y() > 0) wanted.setY(offset.y() - delta.y() * 0.5);
        if (wanted.y() > hi.y() && delta.y() < 0) wanted.setY(offset.y() - delta.y() * 0.5);
        // Overscroll is limited to 160 points past either edge; settle pulls it back when the
        // burst ends.
        wanted.setY(std::clamp(wanted.y(), lo.y() - 160, hi.y() + 160));
        wanted.setX(std::clamp(wanted.x(), lo.x() - 160, hi.x() + 160));
    } else {
        // Without bouncing the wheel never leaves the resting range.
        wanted = QPointF(std::clamp(wanted.x(), lo.x(), hi.x()), std::clamp(wanted.y(), lo.y(), hi.y()));
    }
    applyOffset(wanted);
    event->accept();
}

qreal ScrollView::keyPageStep() const {
    // For example, a 500-high view with no insets moves 500 per page, and never less than
    // keyLineStep (40).
    return std::max(keyLineStep, height() - inset.top() - inset.bottom() - extraTopInset());
}

bool ScrollView::scrollForKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool shift = modifiers & Qt::ShiftModifier;
    // Ctrl/Alt/Meta with a key belong to shortcuts, not to scrolling (Ctrl+Home aside).
    const Qt::KeyboardModifiers others =
        modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (others && key != Qt::Key_Home && key != Qt::Key_End) return false;
    // A view that cannot scroll vertically leaves every key to its parent.
    if (!scrollsVerticallyNow()) return false;
    const QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
    // From where a running animation is going, so quick presses add up.
    const QPointF from = animation.state() == QAbstractAnimation::Running ? animTarget : offset;
    qreal y = from.y();
    switch (key) {
        case Qt::Key_Up:
            y -= keyLineStep;
            break;
        case Qt::Key_Down:
            y += keyLineStep;
            break;
        case Qt::Key_PageUp:
            y -= keyPageStep();
            break;
        case Qt::Key_PageDown:
            y += keyPageStep();
            break;
        case Qt::Key_Space:
            y += shift ? -keyPageStep() : keyPageStep();
            break;
        case Qt::Key_Home:
            y = lo.y();
            break;
        case Qt::Key_End:
            y = hi.y();
            break;
        default:
            return false;
    }
    // x is clamped as well, so a key also pulls a sideways overscroll back into range.
    const QPointF target(std::clamp(from.x(), lo.x(), hi.x()), std::clamp(y, lo.y(), hi.y()));
    // Stopped first, so the jump is immediate and applyOffset also sets animTarget to the new
    // offset.
    animation.stop();
    applyOffset(target);
    return true;
}

void ScrollView::keyPressEvent(QKeyEvent* event) {
    if (scrollForKey(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    View::keyPressEvent(event);
}

void ScrollView::mousePressEvent(QMouseEvent* event) {
    // Taken even when scrolling is off, so that taps on rows and items still arrive.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Moves are measured from this press position and offset; the drag itself begins only once the
    // pointer moves far enough.
    pressed = true;
    pressPos = event->globalPosition();
    pressOffset = offset;
    animation.stop();
    event->accept();
}

ScrollView* ScrollView::enclosingScrollView() const {
    // Walks up the parents to the nearest ScrollView, skipping other views in between.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* s = qobject_cast<ScrollView*>(w)) return s;
    return nullptr;
}

void ScrollView::mouseMoveEvent(QMouseEvent* event) {
    // Once a drag is forwarded, every later move of this press goes to the outer view.
    if (forwardTo) {
        forwardTo->mouseMoveEvent(event);
        return;
    }
    if (!pressed) {
        event->ignore();
        return;
    }
    const QPointF moved = event->globalPosition() - pressPos;
    // A 6-point slop: a move of (3, 4), which is 5 points, does not start a drag, so taps still
    // reach rows and items.
    if (!dragging && std::hypot(moved.x(), moved.y()) < 6) return;
    if (!dragging) {
        // A drag across this view's direction (or any drag while it cannot scroll) belongs to
        // the enclosing scroll view: a vertical pull on a strip scrolls the table.
        const bool vertical = std::abs(moved.y()) > std::abs(moved.x());
        const bool mine = scrollEnabled && (vertical ? scrollsVertically() : scrollsHorizontally());
        if (!mine) {
            if (ScrollView* outer = enclosingScrollView()) {
                // The outer view takes the original press point and its own current offset, so its
                // drag counts from where the press began.
                forwardTo = outer;
                outer->pressed = true;
                outer->pressPos = pressPos;
                outer->pressOffset = outer->offset;
                outer->mouseMoveEvent(event);
            }
            // With no enclosing scroll view the move is dropped, and the check runs again on the
            // next move.
            return;
        }
    }
    beginDrag();
    // Dragging down by 30 lowers the offset by 30, so the content follows the pointer.
    QPointF wanted = pressOffset - moved;
    if (!scrollsHorizontally()) wanted.setX(pressOffset.x());
    if (!scrollsVertically()) wanted.setY(pressOffset.y());
    applyOffset(rubberBand(wanted));
}

void ScrollView::mouseReleaseEvent(QMouseEvent* event) {
    if (forwardTo) {
        // Kept in a local pointer because forwardTo is cleared before the outer view handles the
        // release.
        QPointer<ScrollView> outer = forwardTo;
        forwardTo = nullptr;
        pressed = false;
        outer->mouseReleaseEvent(event);
        return;
    }
    if (!pressed) {
        event->ignore();
        return;
    }
    pressed = false;
    // A tap that never passed the slop ends no drag, since endDrag returns when not dragging.
    endDrag();
}

void ScrollView::draw(QPainter& p, const QRectF& rect) {
    // The indicator is drawn only within 600 ms of the last offset change.
    if (!indicatorShown.isValid() || indicatorShown.elapsed() > 600) return;
    // A thin indicator while scrolling, as on the platform.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 110));
    if (showsVerticalScrollIndicator && contentSz.height() > rect.height() && scrollsVertically()) {
        // The bar's length is in proportion to the visible share: a 400-high view over 1600 of
        // content gives 100, and never less than 30.
        const qreal h = std::max<qreal>(30, rect.height() * rect.height() / contentSz.height());
        const qreal range = std::max<qreal>(1, contentSz.height() - rect.height());
        // For example, offset 600 over a range of 1200 is 0.5, which puts the bar halfway down its
        // track.
        const qreal y = std::clamp(offset.y() / range, 0.0, 1.0) * (rect.height() - h);
        const bool rtl = effectiveUserInterfaceLayoutDirection() == LayoutDirection::RightToLeft;
        // The bar sits on the leading side in right-to-left layouts and on the right otherwise.
        p.drawRoundedRect(QRectF(rtl ? 2 : rect.width() - 5, y, 3, h), 1.5, 1.5);
    }
}

}  // namespace kestrova
