/*
 * Draws a button's image for the current state and lays out its title label beside it. Titles,
 * colours and images sit in maps keyed by state bits, and each lookup falls back to other states
 * when a state has no entry. A change to any of them, or to the control's state, goes through
 * refreshLabel or a layout request, so the label's text, its colour, its frame and the painted
 * image all follow the current state.
 */
#include "Platform/UI/Button.h"

#include <QPainter>

#include "Platform/UI/Font.h"
#include "Platform/UI/ImageView.h"

namespace kestrova {

Button::Button(ButtonType t, QWidget* parent) : Control(parent), type(t), label(new Label(this)) {
    label->setTextAlignment(TextAlignment::Center);
    label->setFont(t == ButtonType::System ? systemFont(15, QFont::Medium) : systemFont(15));
    // Presses pass through the label, so the button's own mouse handlers receive them.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(Qt::PointingHandCursor);
    refreshLabel();
}

void Button::setTitle(const QString& title, unsigned s) {
    titles[s] = title;
    refreshLabel();
}

QString Button::titleForState(unsigned s) const {
    if (titles.contains(s)) return titles.value(s);
    // Without an exact entry, highlighted wins over selected: a state with both bits uses the
    // highlighted title if one is set, and the selected title only if it is not.
    if (s & ControlStateHighlighted && titles.contains(ControlStateHighlighted))
        return titles.value(ControlStateHighlighted);
    if (s & ControlStateSelected && titles.contains(ControlStateSelected))
        return titles.value(ControlStateSelected);
    return titles.value(ControlStateNormal);
}

void Button::setTitleColor(const QColor& color, unsigned s) {
    colors[s] = color;
    refreshLabel();
}

QColor Button::titleColorForState(unsigned s) const {
    if (colors.contains(s)) return colors.value(s);
    if (colors.contains(ControlStateNormal)) return colors.value(ControlStateNormal);
    // With no colour set at all, system buttons use the tint and custom buttons use white.
    return type == ButtonType::System ? tintColor() : QColor(Qt::white);
}

void Button::setImage(const Image& image, unsigned s) {
    images[s] = image;
    // An image changes both the drawing and where the label goes.
    update();
    setNeedsLayout();
}

Image Button::imageForState(unsigned s) const {
    if (images.contains(s)) return images.value(s);
    return images.value(ControlStateNormal);
}

void Button::setContentEdgeInsets(const QMarginsF& m) {
    insets = m;
    setNeedsLayout();
}

void Button::stateChanged() {
    refreshLabel();
    Control::stateChanged();
}

void Button::refreshLabel() {
    const unsigned s = state();
    label->setText(titleForState(s));
    QColor c = titleColorForState(s);
    // A disabled button with no disabled colour of its own is dimmed, and the two fades multiply:
    // a system button that is both disabled and highlighted goes from alpha 1 to 1 × 0.4 × 0.3 =
    // 0.12.
    if (!isEnabled() && !colors.contains(ControlStateDisabled)) c.setAlphaF(c.alphaF() * 0.4);
    // System buttons fade while pressed, as the platform's do.
    if (type == ButtonType::System && isHighlighted() && !colors.contains(ControlStateHighlighted))
        c.setAlphaF(c.alphaF() * 0.3);
    label->setTextColor(c);
    setNeedsLayout();
}

QSizeF Button::intrinsicContentSize() const {
    const QSizeF text = label->text().isEmpty() ? QSizeF(0, 0) : label->intrinsicContentSize();
    const Image img = imageForState(state());
    const QSizeF pic = img.isNull() ? QSizeF(0, 0) : img.size();
    const qreal w = text.width() + pic.width() + insets.left() + insets.right();
    const qreal h = std::max(text.height(), pic.height()) + insets.top() + insets.bottom();
    // The height is at least 30 unless there is neither text nor image. For example, text of 40×18
    // and an image of 20×20 with no insets give 60×30.
    return {std::ceil(w), std::ceil(std::max<qreal>(h, text.isEmpty() && pic.isEmpty() ? 0 : 30))};
}

void Button::layoutSubviews() {
    const QRectF content = bounds().marginsRemoved(insets);
    const Image img = imageForState(state());
    const qreal picW = img.isNull() ? 0 : std::min(img.size().width(), content.width());
    QRectF textRect = content;
    if (picW > 0 && !label->text().isEmpty()) {
        const qreal textW = std::min(label->intrinsicContentSize().width(), content.width() - picW);
        // Image and text are centred as one group. In a content area spanning 0–100, with a
        // 20-wide image and 40-wide text, start is 20, so the text spans 40–80.
        const qreal start = content.center().x() - (picW + textW) / 2;
        textRect = QRectF(start + picW, content.top(), textW, content.height());
    }
    label->setFrame(textRect);
}

void Button::draw(QPainter& painter, const QRectF&) {
    const Image img = imageForState(state());
    if (img.isNull()) return;
    const QRectF content = bounds().marginsRemoved(insets);
    QSizeF s = img.size().scaled(content.size(), Qt::KeepAspectRatio);
    // Images shrink to fit but are never enlarged.
    if (img.size().width() <= content.width() && img.size().height() <= content.height()) s = img.size();
    QRectF r(QPointF(0, 0), s);
    if (label->text().isEmpty()) {
        r.moveCenter(content.center());
    } else {
        r.moveTop(content.center().y() - s.height() / 2);
        // Next to a title, the image ends where the label starts, so in the example above it spans
        // 20–40.
        r.moveRight(label->frame().left());
    }
    painter.save();
    if (isHighlighted()) painter.setOpacity(0.5);
    img.paint(painter, r, type == ButtonType::System ? tintColor() : QColor());
    painter.restore();
}

}  // namespace kestrova
