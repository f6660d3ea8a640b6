#pragma once

#include <QString>
#include <optional>

#include "Platform/Foundation/DateTime.h"

namespace kestrova {

// The time zone of the place a refresh is for, whose clock the prayer times are written in.
namespace PlaceTimeZone {

// A zone name as the prayer service sends it ("Asia/Riyadh"), when it is short, made of the
// characters such names use, and known to ICU; else nothing.
std::optional<QString> knownZoneName(const QString& name);

// The identifier of a fixed-offset zone ("GMT+03:00", "GMT-05:30"), for offsets of at most
// 18 hours either way; else nothing.
std::optional<QString> fixedOffsetZone(qint64 secondsFromGMT);

// The place's zone: the prayer answer's zone name (daylight-saving days come out right),
// else the weather answer's offset from GMT, else nothing (the device's zone then serves).
std::optional<QString> resolve(const std::optional<QString>& prayerZoneName,
                               std::optional<qint64> weatherOffset);

// The zone of an identifier that resolve gave, or the device's zone without one.
TimeZone zoneOrDevice(const std::optional<QString>& identifier);

}  // namespace PlaceTimeZone

}  // namespace kestrova
