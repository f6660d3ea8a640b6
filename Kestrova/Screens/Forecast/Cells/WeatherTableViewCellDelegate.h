#pragma once

namespace kestrova {

class WeatherTableViewCell;

// What the header cell tells the screen: its next-prayer pill was tapped.
class WeatherTableViewCellDelegate {
public:
    virtual ~WeatherTableViewCellDelegate() = default;
    virtual void weatherCellDidTapNextPrayer(WeatherTableViewCell* cell) = 0;
};

}  // namespace kestrova
