/*
 * Implements notification permission as a process-wide instance that grants every request.
 * requestAuthorization remembers the option bits, logs them by name and answers the completion
 * later on the main thread. The delegate is held weakly.
 */
#include "Platform/Services/NotificationAuthorization.h"

#include <QStringList>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Services/ServiceLog.h"

namespace kestrova {

NotificationAuthorization& NotificationAuthorization::current() {
    static NotificationAuthorization instance;
    return instance;
}

void NotificationAuthorization::setDelegate(NotificationAuthorizationDelegate* delegate) {
    weakDelegate.set(delegate);
    ServiceLog::record(QStringLiteral("NotificationAuthorization.setDelegate"));
}

void NotificationAuthorization::requestAuthorization(int options, Completion completion) {
    lastOptions = options;
    // Names follow the bits in a fixed order. For example, options 5 (Badge and Alert) log as
    // "badge,alert", and 0 logs the entry with nothing after the space. Other bits are stored but
    // not named.
    QStringList names;
    if (options & Badge) names << QStringLiteral("badge");
    if (options & Sound) names << QStringLiteral("sound");
    if (options & Alert) names << QStringLiteral("alert");
    ServiceLog::record(QStringLiteral("NotificationAuthorization.requestAuthorization ") + names.join(u','));
    // The completion is moved into the queued task; when none is given, nothing is queued.
    if (completion) dispatchMain([completion = std::move(completion)] { completion(true, std::nullopt); });
}

void NotificationAuthorization::resetForTesting() {
    weakDelegate.set(nullptr);
    lastOptions = 0;
}

}  // namespace kestrova
