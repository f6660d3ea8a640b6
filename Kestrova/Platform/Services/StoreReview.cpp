/*
 * Counts review requests in a process-wide static and logs each one; tests read the count and
 * clear it between cases.
 */
#include "Platform/Services/StoreReview.h"

#include <QString>

#include "Platform/Services/ServiceLog.h"

namespace kestrova {

namespace {
// A function-local static, so the counter exists from the first call on, whatever the order of
// static initialisation.
int& requests() {
    static int count = 0;
    return count;
}
}  // namespace

void StoreReview::requestReview() {
    ++requests();
    ServiceLog::record(QStringLiteral("StoreReview.requestReview"));
}

int StoreReview::requestCount() { return requests(); }

void StoreReview::resetForTesting() { requests() = 0; }

}  // namespace kestrova
