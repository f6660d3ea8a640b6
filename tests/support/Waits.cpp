/*
 * Waits by running the main event loop rather than sleeping. waitUntil is the core loop.
 * waitForPosted sends a sentinel block through some queue and waits with waitUntil until the block
 * has run. The drain functions, waitPastMainTimer and awaitMarker build on these. Each of them
 * ends with drainMainQueue, so whatever the finished work reported to the main thread has been
 * handled too.
 */
#include "Waits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/URLSession.h"

namespace kestrova::testing {

bool waitUntil(const std::function<bool()>& condition, int milliseconds) {
    // A condition that already holds returns at once, without running the event loop.
    if (condition()) return true;
    const QDeadlineTimer deadline(milliseconds);
    // The loop sleeps until an event comes; the tick also wakes it for changes made by
    // other threads that post nothing here.
    QTimer tick;
    tick.start(5);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // Objects released with deleteLater are deleted during the wait, so a condition about
        // their destruction can come true.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (condition()) return true;
    }
    // One last check after the deadline, so a change made during the final turn still counts.
    return condition();
}

namespace {

// Waits until a block posted with `post` has run.
bool waitForPosted(const std::function<void(std::function<void()>)>& post) {
    // The flag is shared so that it outlives this call if the block runs only after the wait has
    // timed out.
    auto ran = std::make_shared<std::atomic_bool>(false);
    post([ran] { ran->store(true); });
    return waitUntil([&] { return ran->load(); });
}

}  // namespace

void drainMainQueue(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        // Posted events run in order, so the sentinel comes after everything queued before it.
        (void)waitForPosted([](std::function<void()> block) {
            QMetaObject::invokeMethod(qApp, std::move(block), Qt::QueuedConnection);
        });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

bool drainThread(QThread* thread) {
    if (!thread) return false;
    const bool ran = waitForPosted([thread](std::function<void()> block) {
        // A fresh object living on the target thread gives the queued call that thread to run on.
        // The object deletes itself once the block is done.
        auto* context = new QObject();
        context->moveToThread(thread);
        QMetaObject::invokeMethod(
            context,
            [context, block = std::move(block)] {
                block();
                context->deleteLater();
            },
            Qt::QueuedConnection);
    });
    drainMainQueue();
    return ran;
}

bool drainSession(URLSession& session) {
    const bool ran = waitForPosted([&session](std::function<void()> block) { session.perform(std::move(block)); });
    drainMainQueue();
    return ran;
}

bool waitPastMainTimer(int milliseconds) {
    auto fired = std::make_shared<std::atomic_bool>(false);
    // The slack is one twentieth of the delay plus 1 ms: a delay of 200 ms waits for a timer of
    // 211 ms.
    dispatchMainAfter(milliseconds + milliseconds / 20 + 1, [fired] { fired->store(true); });
    const bool ok = waitUntil([&] { return fired->load(); }, milliseconds + waitCap);
    drainMainQueue();
    return ok;
}

bool awaitMarker(URLSession& session, const QString& markerURL) {
    auto done = std::make_shared<std::atomic_bool>(false);
    // The completion ignores its arguments, so an error answer ends the wait just as a success
    // does.
    session.dataTask(URLRequest(QUrl(markerURL)), [done](auto, auto, auto) { done->store(true); });
    const bool ok = waitUntil([&] { return done->load(); });
    drainMainQueue();
    return ok;
}

}  // namespace kestrova::testing
