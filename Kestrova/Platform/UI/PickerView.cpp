#include "Platform/UI/PickerView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "Platform/UI/Font.h"

namespace kestrova {

PickerView::PickerView(QWidget* parent) : View(parent) { resize(320, 216); }

void PickerView::reloadAllComponents() {
    const int n = source ? std::max(0, source->numberOfComponents(this)) : 0;
    rowCounts.resize(n);
    selection.resize(n);
    for (int c = 0; c < n; ++c) reloadComponent(c);
    update();
}

void PickerView::reloadComponent(int c) {
    if (c < 0 || c >= rowCounts.size() || !source) return;
    rowCounts[c] = std::max(0, source->numberOfRowsInComponent(this, c));
    selection[c] = rowCounts[c] == 0 ? 0 : std::clamp(selection[c], 0, rowCounts[c] - 1);
    update();
}

int PickerView::numberOfRowsInComponent(int c) const {
    return c >= 0 && c < rowCounts.size() ? rowCounts[c] : 0;
}

void PickerView::selectRow(int row, int c, bool) {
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
    const qreal w = width() / qreal(n);
    const bool rtl = effectiveUserInterfaceLayoutDirection() == LayoutDirection::RightToLeft;
    const int slot = rtl ? n - 1 - c : c;
    return QRectF(slot * w, 0, w, height());
}

int PickerView::componentAt(const QPointF& p) const {
    for (int c = 0; c < numberOfComponents(); ++c)
        if (rectForComponent(c).contains(p)) return c;
    return -1;
}

void PickerView::userSelect(int row, int c) {
    if (c < 0 || c >= rowCounts.size() || rowCounts[c] == 0) return;
    row = std::clamp(row, 0, rowCounts[c] - 1);
    if (row == selection[c]) return;
    selection[c] = row;
    update();
    if (pickerDelegate) pickerDelegate->didSelectRow(this, row, c);
}

void PickerView::wheelEvent(QWheelEvent* e) {
    const int c = componentAt(e->position());
    if (c < 0) return;
    wheelRest += e->angleDelta().y() / 120.0;
    const int steps = int(wheelRest);
    if (steps != 0) {
        wheelRest -= steps;
        userSelect(selection[c] - steps, c);
    }
    e->accept();
}

void PickerView::mousePressEvent(QMouseEvent* e) {
    pressAt = e->position();
    e->accept();
}

void PickerView::mouseReleaseEvent(QMouseEvent* e) {
    const int c = componentAt(pressAt);
    if (c < 0) return;
    const qreal dy = e->position().y() - pressAt.y();
    if (std::abs(dy) > 8) {
        // A drag moves the column by whole rows.
        userSelect(selection[c] - int(std::lround(dy / rowHeight)), c);
        return;
    }
    const qreal offset = (e->position().y() - height() / 2.0) / rowHeight;
    userSelect(selection[c] + int(std::lround(offset)), c);
}

void PickerView::draw(QPainter& p, const QRectF& rect) {
    const qreal mid = rect.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 30));
    p.drawRoundedRect(QRectF(8, mid - rowHeight / 2, rect.width() - 16, rowHeight), 8, 8);
    const int visibleRows = int(std::ceil(rect.height() / rowHeight / 2)) + 1;
    p.setFont(systemFont(21));
    for (int c = 0; c < numberOfComponents(); ++c) {
        const QRectF col = rectForComponent(c);
        for (int d = -visibleRows; d <= visibleRows; ++d) {
            const int row = selection[c] + d;
            if (row < 0 || row >= rowCounts[c]) continue;
            const QString title = pickerDelegate ? pickerDelegate->titleForRow(this, row, c) : QString();
            QColor col2 = color;
            // Rows away from the band fade and shrink a little, like a wheel turning away.
            col2.setAlphaF(color.alphaF() * std::max(0.15, 1.0 - std::abs(d) * 0.28));
            p.setPen(col2);
            const QRectF r(col.left(), mid - rowHeight / 2 + d * rowHeight, col.width(), rowHeight);
            p.drawText(r, Qt::AlignCenter, title);
        }
    }
}

}  // namespace kestrova
