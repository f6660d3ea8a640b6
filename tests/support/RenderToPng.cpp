/*
 * Renders widgets and view controllers to images and PNG files for UI tests. Every render runs
 * flushLayout first, so posted layout passes and events have settled. A controller that has no
 * window yet is shown in a temporary Window through showInWindow and rendered. It is then taken
 * back out and given its former parent again.
 */
#include "RenderToPng.h"

#include <QCoreApplication>
#include <QPainter>
#include <QWidget>

#include "Platform/UI/View.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"

namespace kestrova::uitest {

void flushLayout(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

std::unique_ptr<Window> showInWindow(ViewController* controller, QSize size) {
    auto window = std::make_unique<Window>();
    window->resize(size);
    window->setRootViewController(controller);
    window->makeKeyAndVisible();
    flushLayout();
    return window;
}

QImage renderImage(QWidget* widget, qreal dpr) {
    if (!widget) return {};
    flushLayout();
    // The image is sized in device pixels while painting stays in widget coordinates: a 390x844
    // widget at a ratio of 2 gives a 780x1688 image.
    QImage image(widget->size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    // Only what the widgets paint: a bare view's transparent parts stay transparent.
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

bool renderToPng(QWidget* widget, const QString& path, qreal dpr) {
    const QImage image = renderImage(widget, dpr);
    return !image.isNull() && image.save(path, "PNG");
}

bool renderToPng(ViewController* controller, const QString& path, QSize size, qreal dpr) {
    if (!controller) return false;
    if (Window* existing = controller->isViewLoaded() ? Window::windowOf(controller->view()) : nullptr)
        return renderToPng(existing, path, dpr);
    const QObject* parent = controller->parent();
    std::unique_ptr<Window> window = showInWindow(controller, size);
    const bool ok = renderToPng(window.get(), path, dpr);
    // Taking the root controller back before the temporary window is destroyed keeps the
    // controller from going with the window. Restoring the earlier parent hands ownership back to
    // the caller.
    window->takeRootViewController();
    controller->setParent(const_cast<QObject*>(parent));
    return ok;
}

}  // namespace kestrova::uitest
