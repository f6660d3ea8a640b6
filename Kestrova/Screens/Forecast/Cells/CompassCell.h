#pragma once

#include <optional>

#include "Platform/Location/LocationManager.h"
#include "Screens/Forecast/Cells/ForecastSectionCell.h"

namespace kestrova {

class DirectionArrowView;
class Label;

// The compass card: a dial with the four cardinal letters (never mirrored) and a needle
// that follows the device's heading while the card is on screen; the heading in degrees
// and a status line below. With a target bearing (the qibla card) the needle points to the
// bearing instead of north and the label keeps the bearing.
class CompassCell : public ForecastSectionCell, public CLLocationManagerDelegate {
    Q_OBJECT
public:
    explicit CompassCell(TableViewCellStyle style = TableViewCellStyle::Default,
                         const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    [[noreturn]] explicit CompassCell(const ArchiveCoder& coder);

    CLLocationManager* manager;
    Label* headingLabel;
    DirectionArrowView* needle;
    Label* statusLabel;
    std::optional<double> targetBearing;
    bool requiresLocation = false;
    View* dial = nullptr;

    // Starts or stops the headings for where the card is now and sets the status.
    virtual void didMoveToWindow();
    void locationManagerDidUpdateHeading(CLLocationManager& manager, const CLHeading& heading) override;

    // The whole degrees shown for a bearing: nearest, halves away from zero, within 0...359.
    static QString degreesText(double bearing);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

}  // namespace kestrova
