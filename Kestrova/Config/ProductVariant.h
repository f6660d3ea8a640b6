#pragma once

#include <QString>
#include <optional>

namespace kestrova {

// The product variant: true when the running bundle identifier ("CFBundleIdentifier") is
// the configured prayer-first one ("PrayerFirstBundleIdentifier"). Decided once, on first use.
// It orders the main rows, turns the elevation lookup off and makes strip taps inert.
bool prayerFirstLayout();

// The rule itself: a running identifier equal to the configured one; an empty one matches nothing.
bool isPrayerFirstBundle(const QString& runningIdentifier, const QString& prayerFirstIdentifier);

// Tests: force the variant (nullopt goes back to the decided value).
void setPrayerFirstLayoutForTesting(std::optional<bool> value);

}  // namespace kestrova
