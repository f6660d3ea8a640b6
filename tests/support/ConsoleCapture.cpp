/*
 * Collects the text of every Qt log message, from any thread, into one list guarded by a mutex.
 * install() points Qt's message handler at capture() once, and lines() and clear() read and empty
 * the same list under the same lock.
 */
#include "ConsoleCapture.h"

#include <QMutex>
#include <QtGlobal>

namespace kestrova::testing {

namespace {

QMutex consoleMutex;
QStringList consoleLines;
bool installed = false;

// Keeps only the message text; on the 50001st line the oldest 25000 are dropped, leaving 25001.
void capture(QtMsgType, const QMessageLogContext&, const QString& message) {
    QMutexLocker lock(&consoleMutex);
    consoleLines.append(message);
    // A long run must not grow without bound.
    if (consoleLines.size() > 50000) consoleLines.remove(0, 25000);
}

}  // namespace

void ConsoleCapture::install() {
    QMutexLocker lock(&consoleMutex);
    if (installed) return;
    installed = true;
    qInstallMessageHandler(capture);
}

QStringList ConsoleCapture::lines() {
    QMutexLocker lock(&consoleMutex);
    return consoleLines;
}

void ConsoleCapture::clear() {
    QMutexLocker lock(&consoleMutex);
    consoleLines.clear();
}

}  // namespace kestrova::testing
