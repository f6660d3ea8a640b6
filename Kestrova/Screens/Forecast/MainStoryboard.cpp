#include "Screens/Forecast/MainStoryboard.h"

#include "Platform/UI/Nib.h"
#include "Screens/Forecast/MainViewController.h"
#include "Screens/Forecast/Cells/PlaceholderRowCell.h"
#include "Screens/Search/SearchViewController.h"

namespace kestrova {

void registerMainStoryboard() {
    Storyboard::registerInitialViewController(QStringLiteral("MainStoryboard"),
                                              [] { return new MainViewController; });
    Nib::registerViewController(QStringLiteral("SearchViewController"),
                                [] { return new SearchViewController; });
    // The air-quality row's cell: a card until its own cell is made.
    Nib::registerView(QStringLiteral("DailyWeatherTableViewCell"), [] { return new PlaceholderRowCell; });
}

}  // namespace kestrova
