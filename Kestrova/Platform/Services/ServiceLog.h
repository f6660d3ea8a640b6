#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace kestrova {

// What the platform-service stand-ins were asked, in order, kept in memory so tests can
// read it. Entries name the call only; keys and tokens are never recorded. Main thread only.
class ServiceLog {
public:
    static void record(const QString& entry);
    static QStringList entries();
    static void clear();
    // Tests: called with each entry as it is recorded (nullptr removes it).
    static void setObserverForTesting(std::function<void(const QString&)> observer);
};

}  // namespace kestrova
