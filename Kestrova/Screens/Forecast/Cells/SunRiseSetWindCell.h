#pragma once

#include <QList>
#include <QPointF>
#include <QPointer>
#include <optional>

#include "Platform/Location/LocationManager.h"
#include "Platform/UI/TableViewCell.h"
#include "Screens/Forecast/SunRiseSetWindPresentation.h"

namespace kestrova {

class AnimationView;
class ImageView;
class Label;

// The sun and wind card: wind speed and direction with a turbine that turns faster in
// stronger wind and wind arrows turned by the wind's bearing against the compass heading;
// sunrise and sunset with the sun on a dashed arc at the hour of the observation; the
// place's height above sea level. The card keeps left to right in Arabic too.
class SunRiseSetWindCell : public TableViewCell, public CLLocationManagerDelegate {
    Q_OBJECT
public:
    explicit SunRiseSetWindCell(TableViewCellStyle style = TableViewCellStyle::Default,
                                const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);

    // The cell as the main storyboard lays it out, its outlets connected (not yet awoken).
    static SunRiseSetWindCell* prototype();

    QPointer<ImageView> windImageView;
    QPointer<View> windBaseView;
    QPointer<View> sunRiseSetCurveView;
    QPointer<Label> windSpeedLbl;
    QPointer<Label> windDirectionLbl;
    QPointer<Label> sunRiseLbl;
    QPointer<Label> sunSetLbl;
    QPointer<Label> seaLevelLbl;
    QPointer<ImageView> sunView;
    std::optional<SunRiseSetWindPresentation> presentation;
    QPointer<AnimationView> windTurbine;
    QPointer<AnimationView> windDirection;
    CLLocationManager* lm = nullptr;

    void awakeFromNib() override;
    void updateView();
    void layoutSubviews() override;
    QSizeF sizeThatFits(const QSizeF& size) const override;
    void locationManagerDidUpdateHeading(CLLocationManager& manager, const CLHeading& heading) override;

    void placeSunOnArc();
    void startWindAnimations();
    void drawArcLayer();

    // The sun's possible places on the upper half of a circle, one every 180 / count whole
    // degrees from the right (sunset) end towards the left; none for a count below 1.
    static QList<QPointF> sunArcPoints(qint64 count, QPointF center, qreal radius);
    // "Wind Speed: 18 km/h" for metres per second (1 m/s when absent).
    static QString speedText(std::optional<float> metresPerSecond);
    // The turbine's speed multiplier: wind × 0.07, 0.7 when absent; the wind counts between
    // 0 and 120 m/s (0 when it is no number).
    static double turbineSpeed(std::optional<float> metresPerSecond);
    // "Wind SSW" for a bearing; "Wind " without one.
    static QString directionText(std::optional<qint64> degrees);

private:
    // The rest of the prototype's views, which no code outside the layout needs.
    View* card = nullptr;
    View* windSection = nullptr;
    View* windImageHolder = nullptr;
    View* sunSection = nullptr;
    View* sunArea = nullptr;
    ImageView* sunriseIcon = nullptr;
    ImageView* sunsetIcon = nullptr;
};

}  // namespace kestrova
