/*
 * Shows the qibla on the compass card: the constructor titles the card and puts it in the waiting
 * state, and configure either turns a place into a great-circle bearing to the Kaaba or goes back
 * to that state. The bearing comes from qiblaBearing, a pure static function. The text, the needle
 * and the heading updates belong to the compass cell; configure only sets them.
 */
#include "Screens/Forecast/Cells/QiblaCell.h"

#include <QtGlobal>
#include <cmath>
#include <numbers>

#include "Platform/Foundation/Localization.h"
#include "Platform/UI/Label.h"
#include "Screens/Forecast/Cells/DirectionArrowView.h"

namespace kestrova {

namespace {

// The Kaaba's longitude (degrees east) and the tangent of its latitude (21.4225° N).
constexpr double kaabaLongitude = 39.8262;
constexpr double tanKaabaLatitude = 0.39234879509296516;

}  // namespace

// Starts with no place, so the card shows its "choose a location" state until configure receives a
// usable one.
QiblaCell::QiblaCell(TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : CompassCell(style, reuseIdentifier, parent) {
    requiresLocation = true;
    const QList<View*> arranged = stack->arrangedSubviews();
    // The title is the stack's first arranged view, and it is renamed only when that view is a
    // Label.
    if (auto* title = arranged.isEmpty() ? nullptr : qobject_cast<Label*>(arranged.first()))
        title->setText(L("Qibla Direction"));
    // Until the screen hands it a place, the card waits for one.
    configure(std::nullopt);
}

QiblaCell::QiblaCell(const ArchiveCoder& coder) : CompassCell(coder) { qFatal("Programmatic view"); }

// Uses the initial-course formula atan2(sin Δλ, cos φ·tan φK − sin φ·cos Δλ), where Δλ is the
// Kaaba's longitude minus the place's. At the Kaaba's longitude on the equator, Δλ is 0 and
// atan2(0, 0.392) gives 0°, due north.
double QiblaCell::qiblaBearing(const CLLocationCoordinate2D& c) {
    constexpr double radians = std::numbers::pi / 180;
    const double dL = (kaabaLongitude - c.longitude) * radians;
    const double phi = c.latitude * radians;
    const double b =
        std::atan2(std::sin(dL), std::cos(phi) * tanKaabaLatitude - std::sin(phi) * std::cos(dL)) / radians;
    // atan2 gives degrees in (−180, 180]; adding 360 and taking the remainder maps −90 to 270 and
    // keeps 90 at 90.
    return std::fmod(b + 360, 360);
}

void QiblaCell::configure(const std::optional<CLLocation>& location) {
    if (location && CLLocationCoordinate2DIsValid(location->coordinate())) {
        targetBearing = qiblaBearing(location->coordinate());
        headingLabel->setText(degreesText(*targetBearing));
        // The needle shows only where the device reports headings, even with a bearing.
        needle->setHidden(!CLLocationManager::headingAvailable());
        // Runs the compass cell's window hook again so the new bearing is taken up at once.
        didMoveToWindow();
        return;
    }
    // Without a place, or with an invalid coordinate, the bearing is cleared and heading updates
    // stop.
    targetBearing.reset();
    headingLabel->setText(QStringLiteral("—"));
    needle->setHidden(true);
    statusLabel->setText(L("Choose a location to show Qibla"));
    manager->stopUpdatingHeading();
}

}  // namespace kestrova
