/*
 * Shows a blurred, tinted picture of the root view controller's view behind this view, and keeps
 * its own subviews in a content view that fills it. Layout and showing both call refreshBackdrop,
 * which schedules at most one capture for the next event-loop turn. The capture renders the root
 * view's area under this view, shrinks it to a tenth and scales it back up. While capturing, draw
 * paints nothing, so the view does not appear in its own backdrop.
 */
#include "Platform/UI/BlurView.h"

#include <QPainter>
#include <QTimer>

#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"

namespace kestrova {

BlurView::BlurView(BlurStyle s, QWidget* parent) : View(parent), blurStyle(s), content(new View(this)) {
    content->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    content->show();
}

// Every other view goes into the content view, so it paints above the backdrop and tint.
void BlurView::addSubview(QWidget* view) {
    if (view == content) {
        View::addSubview(view);
        return;
    }
    content->addSubview(view);
}

void BlurView::layoutSubviews() {
    content->setFrame(bounds());
    refreshBackdrop();
}

void BlurView::showEvent(QShowEvent* event) {
    View::showEvent(event);
    refreshBackdrop();
}

void BlurView::refreshBackdrop() {
    if (capturePending) return;
    capturePending = true;
    QPointer<BlurView> self(this);
    // Later: the capture paints the window, which must not happen inside a paint.
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        self->capturePending = false;
        Window* window = Window::windowOf(self);
        ViewController* root = window ? window->rootViewController() : nullptr;
        View* behind = root && root->isViewLoaded() ? root->view() : nullptr;
        // With no loaded root view, a blur view inside that root view, or an empty size, the
        // backdrop is dropped and only the tint shows.
        if (!behind || behind->isAncestorOf(self) || self->size().isEmpty()) {
            self->backdrop = QImage();
            self->update();
            return;
        }
        // This view's origin is mapped through the window into the root view's coordinates, giving
        // the root view's rect under this view.
        const QRect area(behind->mapFrom(window, self->mapTo(window, QPoint(0, 0))), self->size());
        // Down-scaled and smoothly scaled back up: a soft blur at a fraction of the cost.
        constexpr int factor = 10;
        QImage shot(area.size(), QImage::Format_ARGB32_Premultiplied);
        shot.fill(Qt::black);
        self->capturing = true;
        behind->render(&shot, QPoint(), QRegion(area), QWidget::DrawChildren);
        self->capturing = false;
        // Rounded up, so a 105x33 area shrinks to 11x4 and a small side never shrinks to zero.
        const QSize small((area.width() + factor - 1) / factor, (area.height() + factor - 1) / factor);
        self->backdrop = shot.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        self->update();
    });
}

void BlurView::draw(QPainter& p, const QRectF& rect) {
    if (capturing) return;
    if (!backdrop.isNull()) p.drawImage(rect.topLeft(), backdrop);
    const QColor tint = blurStyle == BlurStyle::Dark    ? QColor(16, 16, 20, 170)
                        : blurStyle == BlurStyle::Light ? QColor(250, 250, 250, 150)
                                                        : QColor(200, 200, 205, 140);
    p.fillRect(rect, tint);
}

}  // namespace kestrova
