#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace kestrova {

// A one-shot or repeating timer on the thread that creates it. The timer belongs to its
// parent (or deletes itself after firing once when it has none and does not repeat).
class Timer : public QObject {
    Q_OBJECT
public:
    static Timer* scheduledTimer(double seconds, bool repeats, std::function<void(Timer*)> block,
                                 QObject* parent = nullptr);
    void invalidate();
    bool isValid() const { return valid; }

private:
    Timer(double seconds, bool repeats, std::function<void(Timer*)> block, QObject* parent);
    QTimer timer;
    std::function<void(Timer*)> block;
    bool repeats;
    bool valid = true;
};

}  // namespace kestrova
