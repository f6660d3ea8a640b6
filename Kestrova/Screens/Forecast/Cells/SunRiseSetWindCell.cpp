/*
 * Draws the sun and wind card entirely in code. prototype builds the view tree, awakeFromNib
 * styles it and starts compass headings, and updateView turns the stored presentation into texts,
 * the sun's place on the arc and fresh turbine and arrow animations. layoutSubviews then places
 * every view in fixed-measure columns and redraws the dashed circle. Each heading update turns the
 * arrows by the wind's bearing. The static helpers hold the arithmetic (speed text, turbine
 * multiplier, arc points), so they can be checked without views.
 */
#include "Screens/Forecast/Cells/SunRiseSetWindCell.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "Data/ElevationHelper.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/AnimationView.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Screens/Common/DisplayHelpers.h"
#include "Screens/Forecast/Cells/CellText.h"

namespace kestrova {

namespace {

// The prototype's measures, in points.
constexpr qreal cellHeight = 218;
constexpr qreal cardInsetX = 10;
constexpr qreal cardInsetY = 5;
constexpr qreal padding = 16;
constexpr qreal columnGap = 12;
constexpr qreal curveSide = 136;
constexpr qreal curveMargin = 14;  // room for the sun marker around the arc
constexpr qreal sunSide = 25;
constexpr qreal topRowY = 12;
constexpr qreal topRowHeight = 124;
constexpr qreal timeIconSide = 18;
constexpr qreal timeIconGap = 2;
constexpr qreal minimumTimeWidth = 40;

// Metres per second: above the strongest gust ever measured (113 m/s).
constexpr float fastestWind = 120;

const QColor sunTint = QColor::fromRgbF(252 / 255.0f, 212 / 255.0f, 64 / 255.0f, 1);

// Every label on the card starts as white system text of the given size.
Label* outletLabel(qreal size, TextAlignment alignment = TextAlignment::Natural) {
    auto* label = new Label;
    label->setFont(systemFont(size));
    label->setTextColor(Qt::white);
    label->setTextAlignment(alignment);
    return label;
}

// QString::toInt gives 0 for text that is not a number, and an absent epoch also gives 0.
// placeSunOnArc therefore tests whether each time is present rather than reading meaning into hour
// 0.
int hourOf(const std::optional<qint64>& epoch) { return epoch ? hour24Text(*epoch).toInt() : 0; }

}  // namespace

// sunView starts as a hidden placeholder; placeSunOnArc removes whatever sunView holds before
// adding a new sun.
SunRiseSetWindCell::SunRiseSetWindCell(TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent), sunView(new ImageView(this)) {
    sunView->setHidden(true);
}

// The card must be the content view's first subview: awakeFromNib styles that first subview as the
// card. Call awakeFromNib afterwards, because it starts the heading updates.
SunRiseSetWindCell* SunRiseSetWindCell::prototype() {
    auto* cell = new SunRiseSetWindCell(TableViewCellStyle::Default, QStringLiteral("SunRiseSetWindCell"));
    View* content = cell->contentView();
    cell->card = new View;
    content->addSubview(cell->card);

    cell->windSection = new View;
    cell->card->addSubview(cell->windSection);
    cell->windBaseView = new View;
    cell->windSection->addSubview(cell->windBaseView);
    // The arrows take the wind picture's bounds in its superview, so it sits at that
    // superview's origin.
    cell->windImageHolder = new View;
    cell->windSection->addSubview(cell->windImageHolder);
    // A template image, so the faint white tint set below colours the wind picture.
    cell->windImageView =
        new ImageView(Image::named(QStringLiteral("049-windy-2")).withRenderingMode(Image::RenderingMode::AlwaysTemplate));
    cell->windImageView->setContentMode(ContentMode::ScaleAspectFit);
    cell->windImageView->setTintColor(QColor(255, 255, 255, 60));
    cell->windImageHolder->addSubview(cell->windImageView);
    cell->windSpeedLbl = outletLabel(14);
    cell->card->addSubview(cell->windSpeedLbl);
    cell->windDirectionLbl = outletLabel(14);
    cell->windSection->addSubview(cell->windDirectionLbl);

    cell->sunSection = new View;
    cell->card->addSubview(cell->sunSection);
    cell->sunArea = new View;
    // Only the upper half of the dashed circle shows.
    cell->sunArea->setClipsToBounds(true);
    cell->sunSection->addSubview(cell->sunArea);
    // The curve sits curveMargin inside sunArea, so a sun centred on the arc's ends or top is not
    // cut by the area's clipping.
    cell->sunRiseSetCurveView = new View(QRectF(curveMargin, curveMargin, curveSide, curveSide));
    cell->sunArea->addSubview(cell->sunRiseSetCurveView);
    // The pointer being filled decides the image: the sunrise slot gets "sunrise" and the other
    // gets "sunset".
    for (ImageView** icon : {&cell->sunriseIcon, &cell->sunsetIcon}) {
        *icon = new ImageView(Image::named(icon == &cell->sunriseIcon ? QStringLiteral("sunrise")
                                                                      : QStringLiteral("sunset")));
        (*icon)->setContentMode(ContentMode::ScaleAspectFit);
        cell->sunSection->addSubview(*icon);
    }
    cell->sunRiseLbl = outletLabel(13, TextAlignment::Left);
    cell->sunSetLbl = outletLabel(13, TextAlignment::Right);
    // Both times may shrink to 80% of their size before they are cut.
    for (Label* time : {cell->sunRiseLbl.data(), cell->sunSetLbl.data()}) {
        time->setAdjustsFontSizeToFitWidth(true);
        time->setMinimumScaleFactor(0.8);
        cell->sunSection->addSubview(time);
    }

    cell->seaLevelLbl = outletLabel(14);
    cell->seaLevelLbl->setTextColor(QColor(255, 255, 255, 200));
    cell->card->addSubview(cell->seaLevelLbl);
    // The width of 390 is only a starting size; layoutSubviews works from whatever bounds the
    // table gives.
    cell->resize(390, int(cellHeight));
    return cell;
}

// Every label step is guarded, because awakeFromNib can run on a cell that prototype did not
// build.
void SunRiseSetWindCell::awakeFromNib() {
    TableViewCell::awakeFromNib();
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    setSeparatorColor(QColor());
    const QList<QWidget*> subviews = contentView()->subviews();
    View* first = subviews.isEmpty() ? nullptr : qobject_cast<View*>(subviews.first());
    if (first) {
        first->setBackgroundColor(QColor::fromRgbF(0.08f, 0.18f, 0.29f, 0.82f));
        first->setCornerRadius(18);
        first->setBorderWidth(1);
        first->setBorderColor(QColor::fromRgbF(1, 1, 1, 0.14f));
    }
    applyAppFont(contentView());
    for (Label* label : {windDirectionLbl.data(), windSpeedLbl.data(), seaLevelLbl.data()}) {
        if (!label) continue;
        label->setTextAlignment(TextAlignment::Natural);
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumScaleFactor(0.78);
    }
    if (windDirectionLbl) windDirectionLbl->setNumberOfLines(1);
    // Headings arrive in locationManagerDidUpdateHeading, which turns the wind arrows.
    lm = new CLLocationManager(this);
    lm->setDelegate(this);
    lm->startUpdatingHeading();
    if (sunRiseSetCurveView) {
        sunRiseSetCurveView->setBackgroundColor(Qt::transparent);
        // Forces left to right on the card, then the sun section, sunArea and the curve view
        // itself. This keeps sunrise on the left and sunset on the right in Arabic.
        QList<View*> forced{first};
        View* curveSuper = sunRiseSetCurveView->superview();
        if (curveSuper) forced.append({curveSuper->superview(), curveSuper});
        forced.append(sunRiseSetCurveView.data());
        for (View* v : forced)
            if (v) v->setSemanticContentAttribute(SemanticContentAttribute::ForceLeftToRight);
    }
}

// Multiplies by 3.6 to get km/h: 5 m/s gives 18, so the text reads "Wind Speed: 18 km/h". When
// roundedText gives "-", an em dash is shown instead.
QString SunRiseSetWindCell::speedText(std::optional<float> metresPerSecond) {
    const float kmh = metresPerSecond.value_or(1.0f) * 3.6f;
    QString number = roundedText(kmh);
    if (number == QLatin1String("-")) number = QStringLiteral("—");
    return L("Wind Speed:") + QLatin1Char(' ') + number + QLatin1Char(' ') + L("km/h");
}

// With the wind limited to 0–120 m/s, the result runs from 0 to 8.4. For example, 10 m/s gives
// 0.7, the same as an absent reading, and −3 gives 0.
double SunRiseSetWindCell::turbineSpeed(std::optional<float> metresPerSecond) {
    if (!metresPerSecond) return 0.7;
    // A reading beyond any wind turns the turbine no faster than the fastest wind; a
    // negative one, or one that is no number, does not turn it.
    if (std::isnan(*metresPerSecond)) return 0;
    const float wind = std::clamp(*metresPerSecond, 0.0f, fastestWind);
    const float speed = wind * 0.07f;
    return double(speed);
}

QString SunRiseSetWindCell::directionText(std::optional<qint64> degrees) {
    return L("Wind") + QLatin1Char(' ') + L(degrees ? windDirectionName(*degrees) : QString());
}

// Texts are set first because the times' widths feed the next layout. The sun and the animations
// are then rebuilt from the same presentation. An absent presentation is shown as a default-built
// one.
void SunRiseSetWindCell::updateView() {
    const SunRiseSetWindPresentation shown = presentation.value_or(SunRiseSetWindPresentation{});
    if (windSpeedLbl) windSpeedLbl->setText(speedText(shown.windSpeed));
    if (windDirectionLbl) windDirectionLbl->setText(directionText(shown.windDirectionDegree));
    if (sunRiseLbl) sunRiseLbl->setText(shown.sunrise ? timeText(*shown.sunrise) : QString());
    if (sunSetLbl) sunSetLbl->setText(shown.sunset ? timeText(*shown.sunset) : QString());
    setNeedsLayout();  // the times' width places them under the arc's ends
    // Uses the curve's current frame, so a sun placed before the first layout still uses the
    // prototype's curve rectangle.
    placeSunOnArc();
    startWindAnimations();
    if (seaLevelLbl) {
        // Height comes from ElevationHelper's last stored value, not from the presentation; the
        // label hides when there is none.
        if (const std::optional<QString>& height = ElevationHelper::lastElevation) {
            // A depth at sea keeps its minus before the digits in an Arabic line.
            seaLevelLbl->setText(L("Sea Level:") + QLatin1Char(' ') + leftToRightRun(*height) +
                                 QLatin1Char(' ') + L("M"));
            seaLevelLbl->setHidden(false);
        } else {
            seaLevelLbl->setHidden(true);
        }
    }
}

// For example, count 12 gives a step of 15 and angles 0, −15 … −165: twelve points. Count 7 gives
// a step of 25 and eight points, 0 to −175.
QList<QPointF> SunRiseSetWindCell::sunArcPoints(qint64 count, QPointF center, qreal radius) {
    QList<QPointF> points;
    if (count < 1) return points;
    // More positions than degrees would give a step of 0: one degree apart at the least.
    const qint64 step = std::max<qint64>(1, 180 / count);
    for (qint64 angle = 0; angle > -180; angle -= step) {
        const double theta = double(angle) * std::numbers::pi / 180;
        // Negative angles have negative sines, so the points rise above the centre in y-down
        // coordinates. Angle 0 is the right-hand, sunset end.
        points.append(QPointF(center.x() + radius * std::cos(theta), center.y() + radius * std::sin(theta)));
    }
    return points;
}

void SunRiseSetWindCell::placeSunOnArc() {
    const SunRiseSetWindPresentation shown = presentation.value_or(SunRiseSetWindPresentation{});
    // Hour numbers only; minutes play no part in the sun's place.
    const int r = hourOf(shown.sunrise), s = hourOf(shown.sunset), n = hourOf(shown.dt);
    const int d = s - r;
    // Without a sunrise, a sunset or an observation time (a polar night or day) the sun has
    // no place on the arc: hour 0 would put it at one nobody sent.
    const bool times = shown.sunrise && shown.sunset && shown.dt;
    // The count is the daylight hours: sunrise 6 and sunset 18 give 12. A difference of 0 or 1
    // gives one point, and a negative one or any missing time gives none.
    const qint64 count = !times ? 0 : d >= 2 ? d : (d >= 0 ? 1 : 0);
    // k counts the hours left until sunset, so index 0 is the sunset end and higher indices move
    // towards sunrise.
    const int k = s - n;
    if (!sunRiseSetCurveView) return;
    const QRectF curve = sunRiseSetCurveView->frame();
    const qreal radius = curve.width() / 2;
    const QList<QPointF> points = sunArcPoints(count, curve.center(), radius);
    if (sunView) sunView->removeFromSuperview();
    sunRiseSetCurveView->setCornerRadius(radius);
    // With sunrise 6, sunset 18 and now 14, k is 4, the point at −60°. On the prototype curve
    // (centre 82, 82, radius 68) that is about (116, 23). A time before sunrise gives k ≥ 12, a
    // time after sunset gives k < 0, and neither shows a sun.
    if (k < 0 || k >= points.size()) return;
    View* area = sunRiseSetCurveView->superview();
    if (!area) return;
    auto* sun = new ImageView(Image::named(QStringLiteral("039-sun")).withRenderingMode(Image::RenderingMode::AlwaysTemplate));
    sun->setContentMode(ContentMode::ScaleAspectFill);
    sun->setTintColor(sunTint);
    // Centres the sun on the point.
    sun->setFrame(QRectF(points[k].x() - sunSide / 2, points[k].y() - sunSide / 2, sunSide, sunSide));
    area->addSubview(sun);
    sun->show();
    sunView = sun;
}

// Each call replaces both animations. The turbine's speed follows the wind, and the arrows are
// laid over the wind picture.
void SunRiseSetWindCell::startWindAnimations() {
    const std::optional<float> speed = presentation ? presentation->windSpeed : std::nullopt;
    if (windTurbine) windTurbine->removeFromSuperview();
    windTurbine = nullptr;
    if (windBaseView) {
        auto* turbine = new AnimationView(QStringLiteral("mill2"));
        // The frame taken here may be from before layout; layoutSubviews fits both animations
        // again.
        turbine->setFrame(windBaseView->bounds());
        turbine->setContentMode(ContentMode::ScaleAspectFit);
        turbine->setLoopMode(LottieLoopMode::Loop);
        turbine->setAnimationSpeed(turbineSpeed(speed));
        windBaseView->addSubview(turbine);
        turbine->show();
        turbine->play();
        turbine->setTintColor(Qt::white);
        windTurbine = turbine;
    }
    if (windDirection) windDirection->removeFromSuperview();
    windDirection = nullptr;
    if (windImageView && windImageView->superview()) {
        auto* arrows = new AnimationView(QStringLiteral("arrows"));
        arrows->setFrame(windImageView->bounds());
        arrows->setContentMode(ContentMode::ScaleAspectFit);
        arrows->setLoopMode(LottieLoopMode::Loop);
        arrows->setAnimationSpeed(0.5);
        // The arrows stay invisible until a finite heading gives them a meaningful rotation.
        arrows->setAlpha(0);
        windImageView->superview()->addSubview(arrows);
        arrows->show();
        arrows->play();
        windDirection = arrows;
    }
}

// Strokes a dashed white outline of the whole circle. sunArea's clipping leaves only the upper
// half visible.
void SunRiseSetWindCell::drawArcLayer() {
    if (!sunRiseSetCurveView) return;
    auto arc = std::make_shared<ShapeLayer>();
    QPainterPath oval;
    oval.addEllipse(sunRiseSetCurveView->bounds());
    arc->setPath(oval);
    arc->setFrame(sunRiseSetCurveView->bounds());
    arc->setLineWidth(1.5);
    arc->setStrokeColor(Qt::white);
    arc->setFillColor(Qt::transparent);
    arc->setLineJoin(LineJoin::Round);
    arc->setLineDashPattern({6, 3});
    // Old layers are removed first, so repeated layouts do not stack circles.
    for (const std::shared_ptr<Layer>& old : sunRiseSetCurveView->sublayers()) sunRiseSetCurveView->removeSublayer(old);
    sunRiseSetCurveView->addSublayer(arc);
}

// Only prototype sets card, together with the other private views, so this block relies on all of
// them being set.
void SunRiseSetWindCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // The prototype's layout (frames, left to right): the turbine, the wind picture and the
    // direction on the left, the sun's arc with its times on the right, then the speed and
    // the height across the card.
    if (card) {
        // A 390-point-wide cell gives a card 370 wide, an inner width of 338, a sun column of
        // 182.52 (54%, at least the 164-point area) and a wind column of 338 − 182.52 − 12 =
        // 143.48.
        const QRectF cardFrame = contentView()->bounds().adjusted(cardInsetX, cardInsetY, -cardInsetX, -cardInsetY);
        card->setFrame(cardFrame);
        const qreal inner = std::max<qreal>(0, cardFrame.width() - 2 * padding);
        const qreal areaWidth = curveSide + 2 * curveMargin;
        const qreal areaHeight = curveMargin + curveSide / 2 + sunSide / 2 + 2;
        const qreal sunColumn = std::min(inner, std::max<qreal>(areaWidth, inner * 0.54));
        const qreal windColumn = std::max<qreal>(0, inner - sunColumn - columnGap);
        windSection->setFrame(QRectF(padding, topRowY, windColumn, topRowHeight));
        windBaseView->setFrame(QRectF(0, 2, 84, 84));
        // The 56-point wind picture sits at the right of the wind column, but never beyond x 88.
        // With the example, it sits at 87.48.
        windImageHolder->setFrame(QRectF(std::min<qreal>(88, std::max<qreal>(0, windColumn - 56)), 16, 56, 56));
        windImageView->setFrame(QRectF(0, 0, 56, 56));
        windDirectionLbl->setFrame(QRectF(0, 96, windColumn, 24));

        sunSection->setFrame(QRectF(padding + windColumn + columnGap, topRowY, sunColumn, topRowHeight));
        // The arc area is centred in the sun column: (182.52 − 164) / 2 = 9.26.
        const qreal areaX = (sunColumn - areaWidth) / 2;
        sunArea->setFrame(QRectF(areaX, 0, areaWidth, areaHeight));
        // Each time with its icon stands under its end of the arc, which keeps its size while
        // the column grows; kept inside the column, and apart, where the column is narrow.
        const qreal timesY = areaHeight + 4;
        qreal textWidth = minimumTimeWidth;
        for (Label* time : {sunRiseLbl.data(), sunSetLbl.data()})
            if (time)
                textWidth = std::max(textWidth, std::ceil(time->sizeThatFits(QSizeF(1000, 22)).width()));
        // Each time is as wide as the wider text (at least 40), but never more than half the
        // column less 22.
        const qreal timeWidth = std::max<qreal>(0, std::min(sunColumn / 2 - 22, textWidth));
        const qreal group = timeIconSide + timeIconGap + timeWidth;
        const qreal riseEnd = areaX + curveMargin, setEnd = areaX + curveMargin + curveSide;
        // In the example, the group is 18 + 2 + 40 = 60 wide. The sunrise group would start at
        // 23.26 − 30 = −6.74 and is clamped to 0. It never passes the column's middle.
        const qreal riseX = std::clamp(riseEnd - group / 2, 0.0, std::max<qreal>(0, sunColumn / 2 - group));
        // The low bound never exceeds the high one, as std::clamp requires. In the example, the
        // sunset group is pulled from 129.26 to 122.52, the column's right edge less the group.
        const qreal setX = std::clamp(setEnd - group / 2, std::min(sunColumn / 2, sunColumn - group),
                                      std::max<qreal>(0, sunColumn - group));
        sunriseIcon->setFrame(QRectF(riseX, timesY + 2, timeIconSide, timeIconSide));
        sunRiseLbl->setFrame(QRectF(riseX + timeIconSide + timeIconGap, timesY, timeWidth, 22));
        sunSetLbl->setFrame(QRectF(setX, timesY, timeWidth, 22));
        sunsetIcon->setFrame(QRectF(setX + timeWidth + timeIconGap, timesY + 2, timeIconSide, timeIconSide));

        const qreal linesY = topRowY + topRowHeight + 8;
        windSpeedLbl->setFrame(QRectF(padding, linesY, inner, 24));
        seaLevelLbl->setFrame(QRectF(padding, linesY + 26, inner, 24));
    }
    // Fits the animations to the laid-out views, since they may have been made before layout.
    if (windTurbine && windBaseView) windTurbine->setFrame(windBaseView->bounds());
    if (windDirection && windImageView) windDirection->setFrame(windImageView->bounds());
    drawArcLayer();
}

// Every width gets the prototype's 218-point height.
QSizeF SunRiseSetWindCell::sizeThatFits(const QSizeF& size) const { return QSizeF(size.width(), cellHeight); }

// Rotates the arrows by the wind's bearing plus 90, less the magnetic heading. A wind of 180° with
// a heading of 90° gives 180°. A missing bearing counts as 0.
void SunRiseSetWindCell::locationManagerDidUpdateHeading(CLLocationManager&, const CLHeading& heading) {
    const double h = heading.magneticHeading;
    const qint64 b = presentation ? presentation->windDirectionDegree.value_or(0) : 0;
    if (!windDirection) return;
    if (!std::isfinite(h)) return;
    windDirection->setTransform(QTransform().rotate(double(b) + 90 - h));
    windDirection->setAlpha(1);
}

}  // namespace kestrova
