#pragma once

namespace kestrova {

// Registers the forecast screen's interface files: the storyboard "MainStoryboard" (initial
// controller: the forecast screen) and the nibs "SearchViewController",
// "DailyWeatherTableViewCell" and "DailyPopupViewController". Call once at start, before the window is made; calling
// again changes nothing.
void registerMainStoryboard();

}  // namespace kestrova
