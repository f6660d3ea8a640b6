#pragma once

#include <QMap>
#include <QMarginsF>

#include "Platform/UI/Control.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"

namespace kestrova {

enum class ButtonType { Custom, System };

// A button with a title and an image per state. System buttons show their title in the
// tint colour and fade while pressed; custom ones use the colours set for them.
class Button : public Control {
    Q_OBJECT
public:
    explicit Button(ButtonType type = ButtonType::Custom, QWidget* parent = nullptr);
    static Button* withType(ButtonType type, QWidget* parent = nullptr) { return new Button(type, parent); }

    ButtonType buttonType() const { return type; }
    // A state without its own title, colour or image uses the normal one.
    void setTitle(const QString& title, unsigned state = ControlStateNormal);
    QString titleForState(unsigned state) const;
    QString currentTitle() const { return titleForState(this->state()); }
    void setTitleColor(const QColor& color, unsigned state = ControlStateNormal);
    QColor titleColorForState(unsigned state) const;
    void setImage(const Image& image, unsigned state = ControlStateNormal);
    Image imageForState(unsigned state) const;
    // The label that shows the title: set its font here.
    Label* titleLabel() const { return label; }
    QMarginsF contentEdgeInsets() const { return insets; }
    void setContentEdgeInsets(const QMarginsF& insets);
    QString accessibilityLabel() const { return accessibleName(); }
    void setAccessibilityLabel(const QString& text) { setAccessibleName(text); }

    QSizeF intrinsicContentSize() const override;
    void layoutSubviews() override;

protected:
    void draw(QPainter& painter, const QRectF& rect) override;
    void stateChanged() override;

private:
    void refreshLabel();

    ButtonType type;
    QMap<unsigned, QString> titles;
    QMap<unsigned, QColor> colors;
    QMap<unsigned, Image> images;
    Label* label;
    QMarginsF insets;
};

}  // namespace kestrova
