#pragma once

#include <QString>
#include <optional>

#include "Platform/Location/Location.h"

namespace kestrova {

// The height above sea level of the chosen place: from the "elevations" cache in the
// defaults, else from the elevation web service. Class-level state, main thread only.
class ElevationHelper {
public:
    ElevationHelper() = delete;

    // A request to the web service is in flight; other lookups that miss the cache are dropped.
    static bool isFetching;
    // The last height found, whole metres as decimal text ("613", "-3").
    static std::optional<QString> lastElevation;

    // Main thread. Reports nothing: its results are the cache and lastElevation.
    static void fetchElevation(const CLLocation& location);
    // The cached height of the location's cell; sets lastElevation when found.
    static std::optional<QString> cachedElevation(const CLLocation& location);

    // "trunc(lat*1000),trunc(lon*1000)"; none for a coordinate that cannot make a key.
    static std::optional<QString> cacheKey(const CLLocationCoordinate2D& coordinate);
    // The stored text of an answered elevation: its ceiling; none when not a usable number.
    static std::optional<QString> heightText(double elevation);

    // Tests: back to the state of a fresh process (the cache in the defaults stays).
    static void resetForTesting();
};

}  // namespace kestrova
