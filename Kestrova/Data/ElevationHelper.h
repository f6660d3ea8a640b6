#pragma once

#include <QString>
#include <QVariant>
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
    // Heights the Earth has, in metres (the sea floor of the Mariana Trench is at -10 935,
    // Everest at 8 849): the service answers depths for points at sea. An answer outside them
    // is no answer and a stored text outside them no height.
    static constexpr qint64 lowestHeight = -11000;
    static constexpr qint64 highestHeight = 9000;

    // The stored text of an answered elevation: its ceiling; none when not a number or not a
    // height the Earth has.
    static std::optional<QString> heightText(double elevation);
    // A cache entry as the height it holds: only a decimal text written by heightText.
    static std::optional<QString> storedHeight(const QVariant& stored);

    // Tests: back to the state of a fresh process (the cache in the defaults stays).
    static void resetForTesting();
};

}  // namespace kestrova
