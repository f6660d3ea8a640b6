#pragma once

#include <optional>

#include "Platform/Location/Location.h"
#include "Screens/Forecast/Cells/CompassCell.h"

namespace kestrova {

// The qibla card: the compass card whose needle points to the qibla of the shown place.
class QiblaCell : public CompassCell {
    Q_OBJECT
public:
    explicit QiblaCell(TableViewCellStyle style = TableViewCellStyle::Default,
                       const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    [[noreturn]] explicit QiblaCell(const ArchiveCoder& coder);

    // The bearing of the place, or the "choose a location" state without a usable one.
    void configure(const std::optional<CLLocation>& location);

    // The initial great-circle bearing from the coordinate to the Kaaba, degrees clockwise
    // from true north in [0, 360).
    static double qiblaBearing(const CLLocationCoordinate2D& coordinate);
};

}  // namespace kestrova
