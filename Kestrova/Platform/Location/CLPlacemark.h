#pragma once

#include <QString>
#include <optional>

#include "Platform/Location/Location.h"

namespace kestrova {

// A named place, possibly with a position.
struct CLPlacemark {
    std::optional<QString> name;
    std::optional<CLLocation> location;
};

}  // namespace kestrova
