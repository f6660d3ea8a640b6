#pragma once

#include <QList>
#include <memory>

#include "Legacy/WXCondition.h"
#include "Platform/Foundation/JSON.h"

namespace kestrova {

// The older request chain's answers turned into condition records. Pure functions of the
// parsed body. A field that is missing or of another JSON type than expected stays absent,
// except the dates, which read a missing value as 0 (1 January 1970), as the service's
// integer fields do. Texts and lists are cut to what the screen can show.
namespace WXAnswers {

// Longest place name or condition text kept (a label shows far less).
inline constexpr qsizetype maxTextLength = 100;
// The service's icon and country codes are a few letters.
inline constexpr qsizetype maxCodeLength = 8;
// The chain asks for twelve 3-hour steps and seven days; more are not kept.
inline constexpr qsizetype maxHourly = 12;
inline constexpr qsizetype maxDaily = 7;
// Numbers beyond this magnitude are no temperature, humidity or wind: absent.
inline constexpr double maxMagnitude = 1e6;

// "weather": place, time, sun times, temperatures, humidity, description, icon, country.
std::shared_ptr<WXCondition> currentCondition(const JSON& body);
// "forecast": each item of "list" with its time, temperature, description and icon.
QList<std::shared_ptr<WXCondition>> hourlyConditions(const JSON& body);
// "forecast/daily": each item of "list" with its time, high, low, description and icon.
QList<std::shared_ptr<WXCondition>> dailyConditions(const JSON& body);
// "onecall": the "current" member's time, sun times, temperature, description and icon.
std::shared_ptr<WXCondition> oneCallCondition(const JSON& body);

}  // namespace WXAnswers

}  // namespace kestrova
