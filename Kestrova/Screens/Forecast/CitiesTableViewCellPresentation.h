#pragma once

#include <QList>
#include <QVariantMap>
#include <optional>

#include "Screens/Forecast/Presentation.h"

namespace kestrova {

// The saved-cities strip: the city dictionaries ("name", "lat", "lon"), "Current Place" first.
struct CitiesTableViewCellPresentation : Presentation {
    std::optional<QList<QVariantMap>> cities;

    friend bool operator==(const CitiesTableViewCellPresentation&,
                           const CitiesTableViewCellPresentation&) = default;
};

}  // namespace kestrova
