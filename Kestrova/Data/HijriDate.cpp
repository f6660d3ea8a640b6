#include "Data/HijriDate.h"

namespace kestrova {

HijriDate::HijriDate(const std::optional<JSON>& json) {
    if (!json) return;
    date = (*json)["date"].stringValue();
    monthDay = (*json)["day"].stringValue();
    // Only the Arabic names are kept, whatever the interface language.
    day = (*json)["weekday"]["ar"].stringValue();
    month = (*json)["month"]["ar"].stringValue();
    year = (*json)["year"].stringValue();
}

}  // namespace kestrova
