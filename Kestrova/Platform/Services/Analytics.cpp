/*
 * Keeps the analytics session's started flag and key in one function-local static, so every static
 * method of Analytics shares the same state.
 */
#include "Platform/Services/Analytics.h"

#include "Platform/Services/ServiceLog.h"

namespace kestrova {

namespace {
struct State {
    bool started = false;
    QString key;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

void Analytics::startWithAPIKey(const QString& apiKey) {
    state().started = true;
    state().key = apiKey;
    // The log entry names only the call; the key stays in memory.
    ServiceLog::record(QStringLiteral("Analytics.startWithAPIKey"));
}

bool Analytics::isStarted() { return state().started; }

bool Analytics::wasStartedWithKey(const QString& apiKey) { return state().started && state().key == apiKey; }

// Assigning a fresh State clears both the flag and the key in one step.
void Analytics::resetForTesting() { state() = State{}; }

}  // namespace kestrova
