#include "Screens/MainStoryboard.h"

#include "Platform/UI/Nib.h"
#include "Screens/MainViewController.h"
#include "Screens/PlaceholderRowCell.h"
#include "Screens/SearchViewController.h"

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
