#pragma once

#include <QtGlobal>

#include "Screens/Forecast/TimeTableType.h"

namespace kestrova {

class TimeTableViewCell;

// What a strip cell tells the screen: an item was tapped. The cell passes its own kind
// (prayer, hourly or daily) with it, which decides what the tap does.
class TimeTableViewCellDelegate {
public:
    virtual ~TimeTableViewCellDelegate() = default;
    virtual void timeTableCell(TimeTableViewCell* cell, TimeTableType cellType, qint64 index) = 0;
};

}  // namespace kestrova
