/*
 * Keeps the log entries and the test observer in function-local statics shared by every ServiceLog
 * call.
 */
#include "Platform/Services/ServiceLog.h"

namespace kestrova {

namespace {
QStringList& log() {
    static QStringList entries;
    return entries;
}
std::function<void(const QString&)>& observer() {
    static std::function<void(const QString&)> fn;
    return fn;
}
}  // namespace

void ServiceLog::record(const QString& entry) {
    log().append(entry);
    // The entry is appended before the observer is called, so an observer reading entries()
    // already finds it.
    if (observer()) observer()(entry);
}

QStringList ServiceLog::entries() { return log(); }

// Clears only the entries; the observer stays until it is replaced.
void ServiceLog::clear() { log().clear(); }

void ServiceLog::setObserverForTesting(std::function<void(const QString&)> fn) { observer() = std::move(fn); }

}  // namespace kestrova
