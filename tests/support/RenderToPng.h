#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

class QWidget;

namespace kestrova {
class ViewController;
class Window;

namespace uitest {

// Lets queued layout passes, timers due now and posted events run.
void flushLayout(int rounds = 3);

// A window of the size (shown on the offscreen platform) with the controller as its root,
// its layout done. The window owns the controller.
std::unique_ptr<Window> showInWindow(ViewController* controller, QSize size = QSize(390, 844));

// The widget as painted now (layout flushed first), at the device-pixel ratio.
QImage renderImage(QWidget* widget, qreal devicePixelRatio = 1);
bool renderToPng(QWidget* widget, const QString& path, qreal devicePixelRatio = 1);
// The controller's screen: its window when it has one, else a temporary window of the size
// from which the controller is taken back afterwards (the caller keeps owning it).
bool renderToPng(ViewController* controller, const QString& path, QSize size = QSize(390, 844),
                 qreal devicePixelRatio = 1);

}  // namespace uitest
}  // namespace kestrova
