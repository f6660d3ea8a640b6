/*
 * Implements a table row whose labels sit inside a content view that covers the whole cell. The
 * text and detail labels are made on first request, and each one schedules a layout when it is
 * made. layoutSubviews then either stacks the two labels for the subtitle style or gives the text
 * label the whole inset area. The selection, highlight and separator setters only store their
 * state and repaint, and draw reads that state to tint the row and draw the hairline.
 */
#include "Platform/UI/TableViewCell.h"

#include <QPainter>

#include "Platform/UI/Font.h"

namespace kestrova {

TableViewCell::TableViewCell(TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : View(parent), cellStyle(style), identifier(reuseIdentifier), content(new View(this)) {
    content->show();
    resize(320, 44);
}

Label* TableViewCell::textLabel() {
    // The label is made only once; later calls return the same child of the content view.
    if (!text) {
        text = new Label(content);
        text->setFont(systemFont(17));
        text->setTextColor(Qt::black);
        text->show();
        setNeedsLayout();
    }
    return text;
}

Label* TableViewCell::detailTextLabel() {
    if (!detail) {
        detail = new Label(content);
        detail->setFont(systemFont(12));
        detail->setTextColor(QColor(128, 128, 128));
        detail->show();
        setNeedsLayout();
    }
    return detail;
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle s) {
    selection = s;
    update();
}

void TableViewCell::setSelected(bool on, bool) {
    selected = on;
    update();
}

void TableViewCell::setHighlighted(bool on, bool) {
    highlighted = on;
    update();
}

void TableViewCell::setSeparatorColor(const QColor& c) {
    separator = c;
    update();
}

void TableViewCell::layoutSubviews() {
    // The content view is resized first so it keeps covering the cell. The labels are then inset
    // 16 points on each side.
    content->setFrame(bounds());
    const QRectF inner = bounds().adjusted(16, 0, -16, 0);
    // The split is used only when the detail label exists and has text. Otherwise the text label
    // takes the whole inset area and the detail label gets an empty frame. At a height of 44, the
    // text label sits at y 4 with height 24.2, and the detail label sits at y 24.2 with height
    // 17.6.
    const bool subtitle = cellStyle == TableViewCellStyle::Subtitle && detail && !detail->text().isEmpty();
    if (text)
        text->setFrame(subtitle ? QRectF(inner.left(), inner.top() + 4, inner.width(), inner.height() * 0.55)
                                : inner);
    if (detail)
        detail->setFrame(subtitle ? QRectF(inner.left(), inner.top() + inner.height() * 0.55, inner.width(),
                                           inner.height() * 0.4)
                                  : QRectF());
}

QSizeF TableViewCell::sizeThatFits(const QSizeF& size) const {
    // Cards pinned inside the content view size the row; else the cell's own height.
    const qreal fit = content->fittingHeight(size.width());
    // fittingHeight gives -1 when no subview is pinned at both top and bottom, so only a positive
    // fit is used. Otherwise the current height is used, or 44 when that is zero.
    if (fit > 0) return {size.width(), fit};
    return {size.width(), height() > 0 ? qreal(height()) : 44};
}

void TableViewCell::draw(QPainter& p, const QRectF& rect) {
    // A selection style of None never tints, even while the row is selected or highlighted.
    if (selection != TableViewCellSelectionStyle::None && (selected || highlighted))
        p.fillRect(rect, QColor(255, 255, 255, 40));
    if (separator.isValid() && separator.alpha() > 0) {
        const bool rtl = effectiveUserInterfaceLayoutDirection() == LayoutDirection::RightToLeft;
        const qreal y = rect.bottom() - 0.5;
        p.setPen(QPen(separator, 1));
        // The 16-point inset is on the leading side. In right-to-left layout it moves to the right
        // end, so the line runs from the left edge.
        p.drawLine(QPointF(rtl ? rect.left() : rect.left() + 16, y),
                   QPointF(rtl ? rect.right() - 16 : rect.right(), y));
    }
}

}  // namespace kestrova
