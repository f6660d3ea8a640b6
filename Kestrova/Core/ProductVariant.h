#pragma once

#include <optional>

namespace kestrova {

// The product variant: true when the running bundle identifier ("CFBundleIdentifier") is
// the configured prayer-first one ("PrayerFirstBundleIdentifier"). Decided once, on first use.
// It orders the main rows, turns the elevation lookup off and makes strip taps inert.
bool prayerFirstLayout();

// Tests: force the variant (nullopt goes back to the decided value).
void setPrayerFirstLayoutForTesting(std::optional<bool> value);

}  // namespace kestrova
