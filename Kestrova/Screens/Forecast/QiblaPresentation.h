#pragma once

#include "Screens/Forecast/Presentation.h"

namespace kestrova {

// Selects the qibla card; it takes the position from the location provider.
struct QiblaPresentation : Presentation {
    friend bool operator==(const QiblaPresentation&, const QiblaPresentation&) = default;
};

}  // namespace kestrova
