#pragma once

#include "Screens/Forecast/Presentation.h"

namespace kestrova {

// Selects the compass card; it has no data of its own.
struct CompassPresentation : Presentation {
    friend bool operator==(const CompassPresentation&, const CompassPresentation&) = default;
};

}  // namespace kestrova
