/*
 * Lays the still-arranged, visible child views one after another along a horizontal or vertical
 * axis and sizes them across it. `arranged` stores guarded pointers, so deleted views drop out,
 * and `arrangedSubviews` also skips views that have moved to another parent. The setters only
 * store a value and mark the view for layout. `layoutSubviews` then decides each view's length
 * along the axis from the distribution, fixes its extent and offset across the axis from the
 * alignment, and sets its frame. `intrinsicContentSize` adds up the same per-view lengths.
 */
#include "Platform/UI/StackView.h"

#include <cmath>
#include <numeric>

namespace kestrova {

StackView::StackView(QWidget* parent) : View(parent) {}

StackView::StackView(const QList<View*>& views, QWidget* parent) : View(parent) {
    for (View* v : views) addArrangedSubview(v);
}

void StackView::addArrangedSubview(View* v) { insertArrangedSubview(v, int(arranged.size())); }

// Removing the view first turns a repeated insert into a move, and the index is clamped against
// the list without it. The superview is also told, because the stack's intrinsic size may have
// changed.
void StackView::insertArrangedSubview(View* v, int index) {
    if (!v) return;
    arranged.removeAll(QPointer<View>(v));
    arranged.insert(std::clamp<int>(index, 0, int(arranged.size())), v);
    if (v->parentWidget() != this) addSubview(v);
    setNeedsLayout();
    if (View* s = superview()) s->setNeedsLayout();
}

void StackView::removeArrangedSubview(View* v) {
    arranged.removeAll(QPointer<View>(v));
    setNeedsLayout();
}

QList<View*> StackView::arrangedSubviews() const {
    QList<View*> out;
    for (const auto& p : arranged)
        if (p && p->parentWidget() == this) out.append(p);
    return out;
}

QList<View*> StackView::visibleArranged() const {
    QList<View*> out;
    for (View* v : arrangedSubviews())
        if (!v->isHidden()) out.append(v);
    return out;
}

void StackView::setAxis(Axis a) {
    direction = a;
    setNeedsLayout();
}

void StackView::setDistribution(StackDistribution d) {
    dist = d;
    setNeedsLayout();
}

void StackView::setAlignment(StackAlignment a) {
    align = a;
    setNeedsLayout();
}

void StackView::setSpacing(qreal s) {
    gap = s;
    setNeedsLayout();
}

void StackView::setLayoutMargins(const QMarginsF& m) {
    margins = m;
    setNeedsLayout();
}

void StackView::setLayoutMarginsRelativeArrangement(bool on) {
    useMargins = on;
    setNeedsLayout();
}

// A negative result marks the view as flexible. This happens when it has no anchor for that axis
// and its intrinsic size is negative on that side, for example a nested StackView whose views are
// flexible.
qreal StackView::fixedLength(View* v, Axis along) const {
    const Anchors a = v->anchors();
    if (along == Axis::Horizontal && a.width) return *a.width;
    if (along == Axis::Vertical && a.height) return *a.height;
    const QSizeF natural = v->intrinsicContentSize();
    return along == Axis::Horizontal ? natural.width() : natural.height();
}

void StackView::layoutSubviews() {
    const QList<View*> views = visibleArranged();
    if (views.isEmpty()) return;
    const QRectF area = useMargins ? bounds().marginsRemoved(margins) : bounds();
    const bool horizontal = direction == Axis::Horizontal;
    const Axis cross = horizontal ? Axis::Vertical : Axis::Horizontal;
    const qreal total = horizontal ? area.width() : area.height();
    const qreal crossTotal = horizontal ? area.height() : area.width();
    const int n = int(views.size());

    QList<qreal> lengths(n, 0);
    qreal spacingNow = gap;
    // Example for FillEqually: total 300, gap 10 and 3 views give each (300 - 20) / 3 = 93.33,
    // never below 0.
    if (dist == StackDistribution::FillEqually) {
        const qreal each = std::max<qreal>(0, (total - gap * (n - 1)) / n);
        for (qreal& l : lengths) l = each;
    } else {
        // FillProportionally takes this same path as Fill.
        qreal fixedSum = 0;
        int flexible = 0;
        for (int i = 0; i < n; ++i) {
            const qreal f = fixedLength(views[i], direction);
            lengths[i] = f;
            if (f >= 0)
                fixedSum += f;
            else
                ++flexible;
        }
        // Example: total 300, gap 10 and lengths 100, -1, 50 give free = 300 - 150 - 20 = 130, so
        // the flexible middle view gets 130.
        const qreal free = total - fixedSum - gap * (n - 1);
        if (dist == StackDistribution::EqualSpacing || dist == StackDistribution::EqualCentering) {
            for (qreal& l : lengths) l = std::max<qreal>(0, l);
            // Spacing grows only when every view is fixed. Example: three 50s in 300 with gap 10
            // give free 130 and spacing 10 + 65 = 75.
            if (n > 1 && free > 0 && flexible == 0) spacingNow = gap + free / (n - 1);
        } else if (flexible > 0) {
            for (qreal& l : lengths)
                if (l < 0) l = std::max<qreal>(0, free / flexible);
        } else if (free > 0) {
            lengths[n - 1] += free;  // the last view takes up the slack
        }
        // Too little room: the last views give way first.
        qreal over = std::accumulate(lengths.begin(), lengths.end(), qreal(0)) + spacingNow * (n - 1) - total;
        // Example: lengths 200 and 150 in 300 with no gap give over = 50, so the last view shrinks
        // to 100. The 0.5 threshold ignores sub-pixel excess.
        for (int i = n - 1; i >= 0 && over > 0.5; --i) {
            const qreal give = std::min(over, lengths[i]);
            lengths[i] -= give;
            over -= give;
        }
    }

    const bool rtl = effectiveUserInterfaceLayoutDirection() == LayoutDirection::RightToLeft;
    qreal pos = 0;
    for (int i = 0; i < n; ++i) {
        View* v = views[i];
        qreal crossLen = crossTotal;
        qreal crossPos = 0;
        if (align != StackAlignment::Fill) {
            const qreal f = fixedLength(v, cross);
            crossLen = f >= 0 ? std::min(f, crossTotal) : crossTotal;
            // Example: crossTotal 40 and a view 20 long give offset 10 when centered and 20 when
            // trailing.
            crossPos = align == StackAlignment::Center     ? (crossTotal - crossLen) / 2
                       : align == StackAlignment::Trailing ? crossTotal - crossLen
                                                           : 0;
        }
        QRectF r;
        if (horizontal) {
            // Right-to-left mirrors the position. Example: total 300, pos 0 and length 100 give x
            // = 200, so the first view sits at the right.
            const qreal x = rtl ? total - pos - lengths[i] : pos;
            r = QRectF(area.left() + x, area.top() + crossPos, lengths[i], crossLen);
        } else {
            r = QRectF(area.left() + crossPos, area.top() + pos, crossLen, lengths[i]);
        }
        // Rounding the two edges rather than the size lets neighbouring views share an edge with
        // no gap or overlap.
        v->setFrameWithoutAnimation(
            QRectF(QPointF(qRound(r.x()), qRound(r.y())), QPointF(qRound(r.right()), qRound(r.bottom()))));
        pos += lengths[i] + spacingNow;
    }
}

// The length along the axis is -1 when any view is flexible. The length across is the largest
// fixed cross length, or -1 when there is none. Margins are added only to known lengths.
QSizeF StackView::intrinsicContentSize() const {
    const QList<View*> views = visibleArranged();
    if (views.isEmpty()) return {-1, -1};
    const bool horizontal = direction == Axis::Horizontal;
    const Axis cross = horizontal ? Axis::Vertical : Axis::Horizontal;
    qreal along = gap * (views.size() - 1), across = -1;
    bool alongKnown = true;
    for (View* v : views) {
        const qreal l = fixedLength(v, direction);
        if (l < 0)
            alongKnown = false;
        else
            along += l;
        across = std::max(across, fixedLength(v, cross));
    }
    if (useMargins) {
        along += horizontal ? margins.left() + margins.right() : margins.top() + margins.bottom();
        if (across >= 0)
            across += horizontal ? margins.top() + margins.bottom() : margins.left() + margins.right();
    }
    if (!alongKnown) along = -1;
    return horizontal ? QSizeF(along, across) : QSizeF(across, along);
}

}  // namespace kestrova
