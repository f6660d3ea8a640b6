#include "Config/ProductVariant.h"

#include <atomic>

#include "Platform/Foundation/Bundle.h"

namespace kestrova {

namespace {

// -1: no override; 0 or 1: the forced value.
std::atomic<int> forced{-1};

bool decide() {
    const Bundle& bundle = Bundle::main();
    return isPrayerFirstBundle(
        bundle.stringForInfoDictionaryKey(QStringLiteral("CFBundleIdentifier")),
        bundle.stringForInfoDictionaryKey(QStringLiteral("PrayerFirstBundleIdentifier")));
}

}  // namespace

bool isPrayerFirstBundle(const QString& runningIdentifier, const QString& prayerFirstIdentifier) {
    // An unset identifier on either side must not make the two "equal".
    return !runningIdentifier.isEmpty() && runningIdentifier == prayerFirstIdentifier;
}

bool prayerFirstLayout() {
    const int f = forced.load();
    if (f >= 0) return f == 1;
    static const bool decided = decide();
    return decided;
}

void setPrayerFirstLayoutForTesting(std::optional<bool> value) { forced.store(value ? int(*value) : -1); }

}  // namespace kestrova
