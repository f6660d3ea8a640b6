#pragma once

#include <QDateTime>
#include <cmath>

namespace kestrova {

struct CLLocationCoordinate2D {
    double latitude = 0;
    double longitude = 0;
};

// Whether the coordinate lies within the valid ranges (latitude -90...90, longitude
// -180...180, both finite).
inline bool CLLocationCoordinate2DIsValid(CLLocationCoordinate2D c) {
    return std::isfinite(c.latitude) && std::isfinite(c.longitude) && c.latitude >= -90 && c.latitude <= 90 &&
           c.longitude >= -180 && c.longitude <= 180;
}

// One position fix (or a chosen city's position).
class CLLocation {
public:
    CLLocation() = default;
    CLLocation(double latitude, double longitude) : coord{latitude, longitude} {}
    CLLocation(CLLocationCoordinate2D c, double horizontalAccuracy, QDateTime timestamp)
        : coord(c), accuracy(horizontalAccuracy), time(std::move(timestamp)) {}

    CLLocationCoordinate2D coordinate() const { return coord; }
    double horizontalAccuracy() const { return accuracy; }
    QDateTime timestamp() const { return time; }

private:
    CLLocationCoordinate2D coord;
    double accuracy = 0;
    QDateTime time = QDateTime::currentDateTimeUtc();
};

}  // namespace kestrova
