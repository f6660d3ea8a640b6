#pragma once

#include <QString>

namespace kestrova {

// The usage-analytics client. Nothing leaves the machine on this platform: starting a
// session only records that it was started (the key stays in memory, never in the log).
class Analytics {
public:
    static void startWithAPIKey(const QString& apiKey);
    static bool isStarted();
    // Whether the session was started with exactly this key (tests compare, never print).
    static bool wasStartedWithKey(const QString& apiKey);
    static void resetForTesting();
};

}  // namespace kestrova
