/*
 * Sends blocks to the main thread's event loop or to Qt's global thread pool. Delayed blocks first
 * hop to the main thread, so that their timer belongs to it.
 */
#include "Platform/Foundation/Dispatch.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

namespace kestrova {

void dispatchMain(std::function<void()> block) {
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application, or with an empty block, nothing is queued and the block is dropped.
    if (!app || !block) return;
    QMetaObject::invokeMethod(app, std::move(block), Qt::QueuedConnection);
}

void dispatchMainAfter(int milliseconds, std::function<void()> block) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !block) return;
    // A single-shot timer has to be started on the thread that owns the context object.
    dispatchMain([milliseconds, block = std::move(block)]() mutable {
        QTimer::singleShot(milliseconds, QCoreApplication::instance(), std::move(block));
    });
}

void dispatchGlobal(std::function<void()> block) {
    if (!block) return;
    QThreadPool::globalInstance()->start(std::move(block));
}

bool isMainThread() {
    QCoreApplication* app = QCoreApplication::instance();
    // False before a QCoreApplication exists.
    return app && QThread::currentThread() == app->thread();
}

}  // namespace kestrova
