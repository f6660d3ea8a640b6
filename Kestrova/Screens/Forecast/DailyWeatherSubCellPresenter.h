#pragma once

#include <QString>
#include <optional>

#include "Screens/Forecast/Presentation.h"

namespace kestrova {

// One value block of a section cell: image name, value, unit and caption.
struct DailyWeatherSubCellPresenter : Presentation {
    std::optional<QString> icon;
    std::optional<QString> title;
    std::optional<QString> titleUnit;
    std::optional<QString> subTitle;

    friend bool operator==(const DailyWeatherSubCellPresenter&,
                           const DailyWeatherSubCellPresenter&) = default;
};

}  // namespace kestrova
