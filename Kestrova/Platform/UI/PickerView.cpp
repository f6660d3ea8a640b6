/*
 * Holds a row count and a selected row for each column, fetched from the data source on reload,
 * and paints each column as rows set around a wheel. rowCounts and selection are resized together.
 * Every write to selection clamps it into 0..count-1, or to 0 for an empty column. Wheel, click,
 * drag and key input all go through userSelect, the only path that tells the delegate. Drawing and
 * hit testing share rectForComponent and wheelRadius, so a click picks the row drawn under it.
 */
#include "Platform/UI/PickerView.h"

#include <QImage>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "Platform/UI/Font.h"

namespace kestrova {

PickerView::PickerView(QWidget* parent) : View(parent) {
    resize(320, 216);
    setFocusPolicy(Qt::StrongFocus);
}

void PickerView::reloadAllComponents() {
    // A negative component count is treated as zero, and no data source empties the picker.
    // Resizing keeps the selections of surviving columns, while new columns start at row 0.
    const int n = source ? std::max(0, source->numberOfComponents(this)) : 0;
    rowCounts.resize(n);
    selection.resize(n);
    for (int c = 0; c < n; ++c) reloadComponent(c);
    // Pulls the focus back into range when columns go away: focused 3 with 2 columns becomes 1,
    // and with no columns it becomes 0.
    focused = std::clamp(focused, 0, std::max(0, n - 1));
    update();
}

void PickerView::reloadComponent(int c) {
    if (c < 0 || c >= rowCounts.size() || !source) return;
    rowCounts[c] = std::max(0, source->numberOfRowsInComponent(this, c));
    // A selection past a shortened column moves to its last row: row 9 in a column now holding 5
    // rows becomes 4.
    selection[c] = rowCounts[c] == 0 ? 0 : std::clamp(selection[c], 0, rowCounts[c] - 1);
    update();
}

int PickerView::numberOfRowsInComponent(int c) const {
    return c >= 0 && c < rowCounts.size() ? rowCounts[c] : 0;
}

void PickerView::selectRow(int row, int c, bool) {
    // A selection made before any reload fetches the columns first, so the row is not dropped.
    if (rowCounts.isEmpty()) reloadAllComponents();
    if (c < 0 || c >= rowCounts.size() || rowCounts[c] == 0) return;
    selection[c] = std::clamp(row, 0, rowCounts[c] - 1);
    update();
}

int PickerView::selectedRowInComponent(int c) const {
    if (c < 0 || c >= rowCounts.size() || rowCounts[c] == 0) return -1;
    return selection[c];
}

void PickerView::setTextColor(const QColor& c) {
    color = c;
    update();
}

QRectF PickerView::rectForComponent(int c) const {
    const int n = numberOfComponents();
    if (n == 0 || c < 0 || c >= n) return {};
    // Columns share the width equally: 320 points over 3 columns gives slots 106.67 wide.
    // Right-to-left puts column 0 in the last slot.
    const qreal w = width() / qreal(n);
    const bool rtl = effectiveUserInterfaceLayoutDirection() == LayoutDirection::RightToLeft;
    const int slot = rtl ? n - 1 - c : c;
    return QRectF(slot * w, 0, w, height());
}

void PickerView::setFocusedComponent(int c) {
    c = std::clamp(c, 0, std::max(0, numberOfComponents() - 1));
    if (c == focused) return;
    focused = c;
    update();
}

int PickerView::componentAt(const QPointF& p) const {
    for (int c = 0; c < numberOfComponents(); ++c)
        if (rectForComponent(c).contains(p)) return c;
    return -1;
}

void PickerView::userSelect(int row, int c) {
    if (c < 0 || c >= rowCounts.size() || rowCounts[c] == 0) return;
    row = std::clamp(row, 0, rowCounts[c] - 1);
    // Choosing the row already selected does nothing, so the delegate hears only real changes.
    if (row == selection[c]) return;
    selection[c] = row;
    update();
    if (pickerDelegate) pickerDelegate->didSelectRow(this, row, c);
}

void PickerView::wheelEvent(QWheelEvent* e) {
    const int c = componentAt(e->position());
    if (c < 0) return;
    // angleDelta comes in eighths of a degree, 120 per ordinary notch. Fine-grained deltas add up
    // in wheelRest until they make whole rows: three deltas of 40 give one step. int() truncates
    // toward zero, so the leftover keeps its sign.
    wheelRest += e->angleDelta().y() / 120.0;
    const int steps = int(wheelRest);
    if (steps != 0) {
        wheelRest -= steps;
        // A positive delta (wheel turned away from the user) moves to an earlier row.
        userSelect(selection[c] - steps, c);
    }
    e->accept();
}

void PickerView::mousePressEvent(QMouseEvent* e) {
    pressAt = e->position();
    e->accept();
}

void PickerView::mouseReleaseEvent(QMouseEvent* e) {
    // The column is taken from where the press began, so a drag that ends over another column
    // still moves its own.
    const int c = componentAt(pressAt);
    if (c < 0) return;
    const qreal dy = e->position().y() - pressAt.y();
    // More than 8 points of vertical movement counts as a drag. Dragging down by 70 points moves
    // lround(70 / 34) = 2 rows toward earlier rows.
    if (std::abs(dy) > 8) {
        // A drag moves the column by whole rows.
        userSelect(selection[c] - int(std::lround(dy / rowHeight)), c);
        return;
    }
    // A click selects the row drawn under the pointer; rowOffsetAt inverts the placement used in
    // drawComponent.
    userSelect(selection[c] + int(std::lround(rowOffsetAt(e->position().y()))), c);
}

void PickerView::keyPressEvent(QKeyEvent* e) {
    // With Ctrl, Alt or Meta held, or with no columns, the key goes to View, so shortcuts are not
    // swallowed.
    const bool others = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int n = numberOfComponents();
    if (others || n == 0) {
        View::keyPressEvent(e);
        return;
    }
    switch (e->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            userSelect(selection[focused] + (e->key() == Qt::Key_Down ? 1 : -1), focused);
            break;
        case Qt::Key_Left:
        case Qt::Key_Right: {
            // To the column on that side as the columns stand: a mirrored picker has its
            // first column at the right.
            const bool rtl = effectiveUserInterfaceLayoutDirection() == LayoutDirection::RightToLeft;
            setFocusedComponent(focused + ((e->key() == Qt::Key_Right) != rtl ? 1 : -1));
            break;
        }
        default:
            View::keyPressEvent(e);
            return;
    }
    e->accept();
}

bool PickerView::focusNextPrevChild(bool next) {
    // Tab goes round the columns, so the focus stays in the picker.
    const int n = numberOfComponents();
    if (n == 0) return View::focusNextPrevChild(next);
    // Adding n - 1 instead of subtracting 1 keeps the modulo non-negative: Shift+Tab from column 0
    // of 3 gives (0 + 2) % 3 = 2.
    setFocusedComponent((focused + (next ? 1 : n - 1)) % n);
    return true;
}

void PickerView::focusInEvent(QFocusEvent* e) {
    View::focusInEvent(e);
    update();
}

void PickerView::focusOutEvent(QFocusEvent* e) {
    View::focusOutEvent(e);
    update();
}

// Half the height minus the clear band, but never less than a row: a height of 216 gives 108 - 40
// = 68.
qreal PickerView::wheelRadius() const { return std::max(rowHeight, height() / 2.0 - edgeClearance); }

qreal PickerView::rowOffsetAt(qreal y) const {
    // Rows stand on a wheel of this radius, one row height apart along its rim.
    const qreal r = wheelRadius();
    // Solves y = mid + r·sin(angle) from drawComponent for the angle, then divides the arc length
    // by rowHeight. With r = 68, a click 34 below the middle gives asin(0.5) · 68 / 34 ≈ 1.05,
    // which rounds to the next row. Points beyond the rim clamp to a quarter turn.
    const qreal sine = std::clamp((y - height() / 2.0) / r, -1.0, 1.0);
    return std::asin(sine) * r / rowHeight;
}

void PickerView::draw(QPainter& p, const QRectF& rect) {
    // The band is one row high, centred, and inset 8 points at each side. It is drawn before the
    // columns so their text lies on top.
    const qreal mid = rect.height() / 2;
    const QRectF band(8, mid - rowHeight / 2, rect.width() - 16, rowHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 30));
    p.drawRoundedRect(band, 8, 8);
    for (int c = 0; c < numberOfComponents(); ++c) drawComponent(p, c);
    if (hasFocus() && numberOfComponents() > 0) {
        // The column the keys move: its cell of the band is ringed.
        const QRectF col = rectForComponent(focused);
        // The focus ring is the column's part of the band, narrowed 4 points per side and inset 1
        // more, so the 1.5-point pen stays within the band.
        const QRectF cell = band.intersected(col.adjusted(4, 0, -4, 0)).adjusted(1, 1, -1, -1);
        p.setBrush(Qt::NoBrush);
        QColor ring = color;
        ring.setAlphaF(color.alphaF() * 0.6);
        p.setPen(QPen(ring, 1.5));
        p.drawRoundedRect(cell, 7, 7);
    }
}

void PickerView::drawComponent(QPainter& p, int c) {
    const QRectF col = rectForComponent(c);
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    if (col.isEmpty() || rowCounts[c] == 0) return;
    // The column is drawn apart and faded through a mask, so nothing of it reaches past its
    // own area or into the clear bands at the edges.
    QImage layer((col.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    QPainter lp(&layer);
    lp.setRenderHint(QPainter::Antialiasing);
    lp.setRenderHint(QPainter::TextAntialiasing);
    lp.setFont(systemFont(21));
    const qreal h = col.height(), mid = h / 2, r = wheelRadius();
    const qreal step = rowHeight / r;  // the angle between two rows
    // The number of row steps in a quarter turn: with r = 68, step is 0.5 rad and reach =
    // ceil(3.14) = 4, so offsets −4..4 are tried. Rows at 90° or more are skipped below.
    const int reach = int(std::ceil(std::numbers::pi / 2 / step));
    for (int d = -reach; d <= reach; ++d) {
        const int row = selection[c] + d;
        const qreal angle = d * step;
        if (row < 0 || row >= rowCounts[c] || std::abs(angle) >= std::numbers::pi / 2) continue;
        const QString title = pickerDelegate ? pickerDelegate->titleForRow(this, row, c) : QString();
        if (title.isEmpty()) continue;
        // cos(angle) squashes a row vertically as it turns away. A neighbour at 0.5 rad has tilt
        // 0.878, giving alpha 0.25 + 0.45 · 0.770 ≈ 0.60 of the text colour.
        const qreal tilt = std::cos(angle);
        QColor ink = color;
        // Rows away from the band are dimmer, as a wheel turning away from the light.
        ink.setAlphaF(color.alphaF() * (d == 0 ? 1.0 : 0.25 + 0.45 * tilt * tilt));
        lp.save();
        lp.translate(col.width() / 2, mid + r * std::sin(angle));
        lp.scale(1, tilt);
        lp.setPen(ink);
        lp.drawText(QRectF(-col.width() / 2, -rowHeight / 2, col.width(), rowHeight), Qt::AlignCenter, title);
        lp.restore();
    }
    // Toward the edges the rows fade out; the clear bands at the edges stay empty.
    QLinearGradient fade(0, 0, 0, h);
    // Gradient stops are fractions of the height. For h = 216, clear = 40 / 216 ≈ 0.185 and full =
    // 74 / 216 ≈ 0.343. The clamp keeps full between clear and the middle on short pickers; clear
    // never exceeds 0.5.
    const qreal clear = std::min(edgeClearance, mid) / h;
    const qreal full = std::clamp((mid - rowHeight) / h, clear, 0.5);
    fade.setColorAt(0, Qt::transparent);
    fade.setColorAt(clear, Qt::transparent);
    fade.setColorAt(full, Qt::black);
    fade.setColorAt(1 - full, Qt::black);
    fade.setColorAt(1 - clear, Qt::transparent);
    fade.setColorAt(1, Qt::transparent);
    // DestinationIn keeps the drawn text only in proportion to the gradient's alpha, so the
    // transparent stops erase it.
    lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    lp.fillRect(QRectF(QPointF(0, 0), col.size()), fade);
    lp.end();
    p.drawImage(col.topLeft(), layer);
}

}  // namespace kestrova
