/*
 * Stores an ad request's network extras and merges their additional parameters into one map.
 */
#include "Platform/Services/AdRequest.h"

namespace kestrova {

void AdRequest::registerAdNetworkExtras(const AdExtras& adExtras) {
    // Clearing first keeps at most one extras object, so a later registration replaces the earlier
    // one.
    extras.clear();
    extras.append(adExtras);
}

QVariantMap AdRequest::additionalParameters() const {
    QVariantMap merged;
    for (const AdExtras& e : extras) merged.insert(e.additionalParameters);
    return merged;
}

}  // namespace kestrova
