#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "Screens/Forecast/DailyWeatherSubCellPresenter.h"
#include "Screens/Forecast/Presentation.h"

namespace kestrova {

// A section cell: a title, a large block and up to four detail blocks.
struct DailyWeatherTableViewCellPresentation : Presentation {
    std::optional<QString> sectionTitle;
    std::optional<DailyWeatherSubCellPresenter> mainInfo;
    std::optional<QList<DailyWeatherSubCellPresenter>> detailsInfo;

    friend bool operator==(const DailyWeatherTableViewCellPresentation&,
                           const DailyWeatherTableViewCellPresentation&) = default;
};

}  // namespace kestrova
