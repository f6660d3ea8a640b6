#pragma once

#include "Platform/UI/View.h"

namespace kestrova {

enum class BlurStyle { Dark, Light, Regular };

// A view that shows a blurred, tinted copy of the window's main content behind it (taken
// when it is shown or resized; it does not follow live changes behind it), with a content
// view for what goes on top.
class BlurView : public View {
    Q_OBJECT
public:
    explicit BlurView(BlurStyle style = BlurStyle::Dark, QWidget* parent = nullptr);

    BlurStyle style() const { return blurStyle; }
    View* contentView() const { return content; }
    void addSubview(QWidget* view) override;
    // Takes the picture behind again.
    void refreshBackdrop();

    void layoutSubviews() override;

protected:
    void draw(QPainter& painter, const QRectF& rect) override;
    void showEvent(QShowEvent* event) override;

private:
    BlurStyle blurStyle;
    View* content;
    QImage backdrop;
    bool capturing = false;
    bool capturePending = false;
};

}  // namespace kestrova
