#include "Core/ProductVariant.h"

#include <atomic>

#include "Platform/Foundation/Bundle.h"

namespace kestrova {

namespace {

// -1: no override; 0 or 1: the forced value.
std::atomic<int> forced{-1};

bool decide() {
    const Bundle& bundle = Bundle::main();
    const QString running = bundle.stringForInfoDictionaryKey(QStringLiteral("CFBundleIdentifier"));
    const QString prayerFirst =
        bundle.stringForInfoDictionaryKey(QStringLiteral("PrayerFirstBundleIdentifier"));
    // An unset identifier on either side must not make the two "equal".
    return !running.isEmpty() && running == prayerFirst;
}

}  // namespace

bool prayerFirstLayout() {
    const int f = forced.load();
    if (f >= 0) return f == 1;
    static const bool decided = decide();
    return decided;
}

void setPrayerFirstLayoutForTesting(std::optional<bool> value) { forced.store(value ? int(*value) : -1); }

}  // namespace kestrova
