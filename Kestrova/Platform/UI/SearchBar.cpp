/*
 * Builds a search bar around a frameless QLineEdit and a Cancel button that starts hidden. It
 * routes the field's user edits, Return and the Cancel tap to the delegate. layoutSubviews and
 * draw both get the rounded field box from fieldBox with the same cancel width, so the drawn
 * background and magnifier line up with the edit placed inside them. In right-to-left layouts the
 * magnifier, field and button swap sides. The colour setters store the value and either restyle
 * the field's palette or repaint.
 */
#include "Platform/UI/SearchBar.h"

#include <QPainter>
#include <QPalette>
#include <algorithm>

#include "Platform/Foundation/Localization.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Font.h"

namespace kestrova {

namespace {
// The rounded field: 36 points high, centred in the bar (a bar of 56 keeps 10 above and
// below), so Arabic letters with their marks above and below fit inside it.
constexpr qreal fieldHeight = 36;
QRectF fieldBox(qreal width, qreal height, qreal cancelW, bool rtl) {
    // A 56-high bar gives an inset of 10; a bar lower than 40 would give less than 2, so the inset
    // stays at 2.
    const qreal inset = std::max<qreal>(2, (height - fieldHeight) / 2);
    // For example, width 320 with no cancel button gives x 8 and width 304; in right-to-left the
    // box moves right by the cancel width, leaving that room on the left for the button.
    return QRectF(rtl ? 8 + cancelW : 8, inset, width - 16 - cancelW, height - 2 * inset);
}
}  // namespace

SearchBar::SearchBar(QWidget* parent)
    : View(parent), field(new QLineEdit(this)), cancel(new Button(ButtonType::System, this)) {
    field->setAttribute(Qt::WA_InputMethodEnabled);
    field->setFrame(false);
    field->setClearButtonEnabled(true);
    field->setFont(systemFont(17));
    field->show();
    cancel->setTitle(L("Cancel"));
    cancel->setHidden(true);
    // textEdited fires only for the user's own edits, not for setText, which is what the
    // delegate's textDidChange promises.
    connect(field, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (barDelegate) barDelegate->textDidChange(this, t);
    });
    connect(field, &QLineEdit::returnPressed, this, [this] {
        if (barDelegate) barDelegate->searchButtonClicked(this);
    });
    cancel->addTarget(
        ControlEvent::TouchUpInside,
        [this] {
            if (barDelegate) barDelegate->cancelButtonClicked(this);
        },
        this);
    resize(320, 56);
    // Applies the default text and placeholder colours to the field.
    restyle();
}

void SearchBar::setTextColor(const QColor& c) {
    textCol = c;
    restyle();
}

void SearchBar::setPlaceholderColor(const QColor& c) {
    placeholderCol = c;
    restyle();
}

void SearchBar::setBarTintColor(const QColor& c) {
    barTint = c;
    update();
}

void SearchBar::setShowsCancelButton(bool show) {
    showCancel = show;
    cancel->setHidden(!show);
    setNeedsLayout();
}

void SearchBar::becomeFirstResponder() {
    field->setFocus(Qt::OtherFocusReason);
    // The delegate is told whether or not the field actually got focus.
    if (barDelegate) barDelegate->textDidBeginEditing(this);
}

void SearchBar::resignFirstResponder() { field->clearFocus(); }

void SearchBar::restyle() {
    QPalette pal = field->palette();
    pal.setColor(QPalette::Text, textCol);
    pal.setColor(QPalette::PlaceholderText, placeholderCol);
    // The field's background is transparent so the drawn rounded box shows through it.
    pal.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(pal);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
}

void SearchBar::layoutSubviews() {
    const bool rtl = effectiveUserInterfaceLayoutDirection() == LayoutDirection::RightToLeft;
    // The cancel width is the button's own width plus 16 points of spacing.
    const qreal cancelW = showCancel ? cancel->intrinsicContentSize().width() + 16 : 0;
    // For example, a left-to-right box at x 8 and 304 wide puts the field at 38 and 268 wide,
    // leaving 30 points for the magnifier.
    const QRectF box = fieldBox(width(), height(), cancelW, rtl);
    // Room for the magnifier at the leading side.
    field->setGeometry(
        QRectF(rtl ? box.left() + 6 : box.left() + 30, box.top(), box.width() - 36, box.height()).toRect());
    // Absolute: Qt would otherwise mirror a right alignment to the left in a right-to-left field.
    field->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft));
    // In left-to-right the button runs from width - cancelW to 8 points short of the right edge;
    // in right-to-left it runs from 8, leaving an 8-point gap before the box.
    if (showCancel)
        cancel->setFrame(QRectF(rtl ? 8 : width() - 8 - cancelW + 8, box.top(), cancelW - 8, box.height()));
}

void SearchBar::draw(QPainter& p, const QRectF& rect) {
    // The minimal style, or a tint that was never set, draws no bar behind the field.
    if (barStyle == SearchBarStyle::Prominent && barTint.isValid()) p.fillRect(rect, barTint);
    const bool rtl = effectiveUserInterfaceLayoutDirection() == LayoutDirection::RightToLeft;
    const qreal cancelW = showCancel ? cancel->intrinsicContentSize().width() + 16 : 0;
    const QRectF box = fieldBox(width(), height(), cancelW, rtl);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(118, 118, 128, 62));
    p.drawRoundedRect(box, 10, 10);
    // The magnifier.
    const QPointF c(rtl ? box.right() - 18 : box.left() + 16, box.center().y() - 1);
    // The magnifier uses the placeholder colour, so setPlaceholderColor also recolours it after a
    // repaint.
    QColor glass = placeholderCol;
    p.setPen(QPen(glass, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 5.5, 5.5);
    p.drawLine(c + QPointF(4, 4), c + QPointF(8, 8));
}

}  // namespace kestrova
