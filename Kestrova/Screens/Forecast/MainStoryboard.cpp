/*
 * Ties each interface-file name to a factory: the storyboard's initial controller is the forecast
 * screen, and three nibs give the search screen, the section cell and the day sheet.
 */
#include "Screens/Forecast/MainStoryboard.h"

#include "Platform/UI/Nib.h"
#include "Screens/Forecast/MainViewController.h"
#include "Screens/Forecast/Cells/DailyWeatherTableViewCell.h"
#include "Screens/Search/SearchViewController.h"
#include "Screens/Sheets/DailyPopupViewController.h"

namespace kestrova {

void registerMainStoryboard() {
    // Each factory builds a new object on every call, so no instance is shared between
    // instantiations.
    Storyboard::registerInitialViewController(QStringLiteral("MainStoryboard"),
                                              [] { return new MainViewController; });
    Nib::registerViewController(QStringLiteral("SearchViewController"),
                                [] { return new SearchViewController; });
    // MainViewController::viewDidLoad registers this same nib name for its section cells, so the
    // two strings must stay identical.
    Nib::registerView(QStringLiteral("DailyWeatherTableViewCell"),
                      [] { return DailyWeatherTableViewCell::fromNib(); });
    Nib::registerViewController(QStringLiteral("DailyPopupViewController"),
                                [] { return new DailyPopupViewController; });
}

}  // namespace kestrova
