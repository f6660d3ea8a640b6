/*
 * Records each warning-level Qt message with its logging category while an instance lives, and
 * hands every message on to the handler installed before it. The constructor makes the instance
 * the process-wide current capture and installs the static handler. The destructor puts the
 * earlier handler back and clears the current pointer under the shared mutex. The handler appends
 * under that mutex and calls the earlier handler only after releasing it.
 */
#pragma once

// The warnings logged while one lives, with their categories: for the tests that expect a
// failure to be reported under a layer's category.
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QtGlobal>

namespace kestrova::testing {

class WarningCapture {
public:
    struct Line {
        QString category;
        QString message;
    };

    WarningCapture() {
        // Set before the handler goes in, so the first message routed to handle already finds this
        // capture.
        current() = this;
        previous = qInstallMessageHandler(&WarningCapture::handle);
    }
    ~WarningCapture() {
        qInstallMessageHandler(previous);
        QMutexLocker lock(&mutex());
        current() = nullptr;
    }
    WarningCapture(const WarningCapture&) = delete;
    WarningCapture& operator=(const WarningCapture&) = delete;

    QList<Line> lines() const {
        QMutexLocker lock(&mutex());
        return captured;
    }
    // The warnings of the category, in order.
    QStringList messages(const QString& category) const {
        QStringList out;
        for (const Line& line : lines())
            if (line.category == category) out.append(line.message);
        return out;
    }

private:
    static QMutex& mutex() {
        static QMutex m;
        return m;
    }
    static WarningCapture*& current() {
        static WarningCapture* capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        // The earlier handler is called outside the lock: the mutex is not recursive, so a handler
        // that logs again would otherwise block inside handle.
        QtMessageHandler forward = nullptr;
        {
            QMutexLocker lock(&mutex());
            WarningCapture* capture = current();
            if (!capture) return;
            if (type == QtWarningMsg)
                capture->captured.append(
                    {QString::fromLatin1(context.category ? context.category : ""), message});
            forward = capture->previous;
        }
        if (forward) forward(type, context, message);
    }

    QtMessageHandler previous = nullptr;
    QList<Line> captured;
};

}  // namespace kestrova::testing
