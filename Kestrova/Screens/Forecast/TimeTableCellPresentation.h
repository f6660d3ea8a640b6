#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "Screens/Forecast/Presentation.h"
#include "Screens/Forecast/TimeCollectionCellPresentation.h"

namespace kestrova {

// A horizontal strip row: its heading and its items in display order.
struct TimeTableCellPresentation : Presentation {
    std::optional<QString> title;
    std::optional<QList<TimeCollectionCellPresentation>> sections;

    friend bool operator==(const TimeTableCellPresentation&, const TimeTableCellPresentation&) = default;
};

}  // namespace kestrova
