// The sun and wind card: the sun's place on the arc, the wind texts and animation speeds,
// the height line and a reused cell that never shows anything twice.
#include <algorithm>
#include <cmath>
#include <limits>

#include "CardsTestSupport.h"
#include "Platform/UI/AnimationView.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Screens/Forecast/Cells/SunRiseSetWindCell.h"

namespace kestrova::testing {
namespace {

using SunWindCard = CardsTest;

// A place-time epoch of day 20000 at the hour and minute.
qint64 at(int hour, int minute = 0) { return 20000LL * 86400 + hour * 3600 + minute * 60; }

// Builds a card record. Wind speed defaults to 5 m/s and the bearing to 200 degrees, so tests that
// only vary the sun still get wind.
SunRiseSetWindPresentation record(std::optional<qint64> sunrise, std::optional<qint64> sunset,
                                  std::optional<qint64> dt, std::optional<float> speed = 5,
                                  std::optional<qint64> bearing = 200) {
    SunRiseSetWindPresentation p;
    p.windSpeed = speed;
    p.windDirectionDegree = bearing;
    p.sunrise = sunrise;
    p.sunset = sunset;
    p.dt = dt;
    return p;
}

SunRiseSetWindCell* makeCard() {
    SunRiseSetWindCell* cell = SunRiseSetWindCell::prototype();
    // awakeFromNib runs the card's setup on the prototype before a test shows or configures it.
    cell->awakeFromNib();
    return cell;
}

// The angle (degrees, y down) of the sun's centre about the curve view's centre.
std::optional<double> sunAngle(SunRiseSetWindCell* cell) {
    // A missing, detached or hidden sun view all count as no sun for the tests.
    if (!cell->sunView || !cell->sunView->parentWidget() || cell->sunView->isHidden()) return std::nullopt;
    const QPointF c = cell->sunRiseSetCurveView->frame().center();
    const QPointF s = cell->sunView->frame().center();
    // atan2 with y growing downward: 0 is the right end of the arc, -90 straight above the centre
    // and -180 the left end.
    return std::atan2(s.y() - c.y(), s.x() - c.x()) * 180 / M_PI;
}

template <class T>
int childrenOf(QWidget* parent) {
    int n = 0;
    // Counts direct children of class T under parent, so views duplicated by reuse show up as
    // counts above one.
    for (QObject* o : parent->children())
        if (qobject_cast<T*>(o) && static_cast<QWidget*>(o)->parentWidget() == parent) ++n;
    return n;
}

TEST_F(SunWindCard, ArcPositionsStepInWholeDegreesFromTheSunsetEnd) {
    struct Case {
        qint64 count;
        int points;
        double lastAngle;
    };
    // The cases fit a step of 180 / count degrees rounded down, taken from 0 while below 180.
    // Count 12 steps 15 and ends at 165 with 12 points; count 13 steps 13 and ends at 169 with 14;
    // count 7 steps 25 and ends at 175 with 8.
    const Case cases[] = {{12, 12, -165}, {13, 14, -169}, {7, 8, -175}, {1, 1, 0}, {2, 2, -90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const QList<QPointF> points = SunRiseSetWindCell::sunArcPoints(c.count, {100, 100}, 50);
        ASSERT_EQ(points.size(), c.points);
        EXPECT_NEAR(points[0].x(), 150, 1e-9);  // index 0: the right (sunset) end
        EXPECT_NEAR(points[0].y(), 100, 1e-9);
        const QPointF last = points.last();
        EXPECT_NEAR(std::atan2(last.y() - 100, last.x() - 100) * 180 / M_PI, c.lastAngle, 1e-6);
        // Negative angles keep every point at or above the centre line.
        for (const QPointF& p : points) EXPECT_LE(p.y(), 100 + 1e-9) << "upper half only";
    }
    EXPECT_TRUE(SunRiseSetWindCell::sunArcPoints(0, {0, 0}, 10).isEmpty());
    EXPECT_TRUE(SunRiseSetWindCell::sunArcPoints(-3, {0, 0}, 10).isEmpty());
    // More positions than degrees still ends.
    EXPECT_EQ(SunRiseSetWindCell::sunArcPoints(500, {0, 0}, 10).size(), 180);
}

TEST_F(SunWindCard, TheSunStandsAtTheHourOfTheObservation) {
    struct Case {
        const char* name;
        SunRiseSetWindPresentation p;
        std::optional<double> angle;  // none: no sun
    };
    // The cases fit the sun standing at index sunset hour minus observation hour. With a 06:40
    // rise and 18:10 set, 15:05 gives index 3 of 15-degree steps, so -45. At 19:05 the index is
    // -1, and with twelve hours index 12 has no point. With thirteen hours, 06:10 gives index 13
    // of 13-degree steps, so -169.
    const Case cases[] = {
        {"afternoon", record(at(6, 40), at(18, 10), at(15, 5)), -45},
        {"the sunset hour", record(at(6, 40), at(18, 10), at(18, 50)), 0},
        {"after the sunset hour", record(at(6, 40), at(18, 10), at(19, 5)), std::nullopt},
        {"the sunrise hour, twelve hours", record(at(6, 40), at(18, 10), at(6, 50)), std::nullopt},
        {"the sunrise hour, thirteen hours", record(at(6, 0), at(19, 0), at(6, 10)), -169},
        {"same hour, in it", record(at(12, 0), at(12, 30), at(12, 10)), 0},
        {"neighbouring hours, before", record(at(11, 0), at(12, 30), at(11, 10)), std::nullopt},
        {"sunset before sunrise", record(at(18, 0), at(6, 0), at(5, 0)), std::nullopt},
        // A polar night or day has no sunrise or no sunset: no sun, also in the first hour.
        {"no sunrise nor sunset, in hour 0", record(std::nullopt, std::nullopt, at(0, 30)), std::nullopt},
        {"no sunrise", record(std::nullopt, at(18, 10), at(15, 5)), std::nullopt},
        {"no sunset", record(at(6, 40), std::nullopt, at(0, 5)), std::nullopt},
        {"no observation time", record(at(6, 40), at(18, 10), std::nullopt), std::nullopt},
    };
    // One card serves every case, so each updateView must also clear a sun left by the previous
    // case.
    SunRiseSetWindCell* cell = show(makeCard(), 218);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cell->presentation = c.p;
        cell->updateView();
        const std::optional<double> angle = sunAngle(cell);
        ASSERT_EQ(angle.has_value(), c.angle.has_value());
        if (c.angle) {
            // Views stand on whole points: within a degree of the arc position.
            EXPECT_NEAR(*angle, *c.angle, 1);
            EXPECT_EQ(cell->sunView->size(), QSize(25, 25));
        }
    }
    // A corner radius of half the width makes the curve view round.
    EXPECT_EQ(cell->sunRiseSetCurveView->cornerRadius(), cell->sunRiseSetCurveView->width() / 2.0);
}

TEST_F(SunWindCard, WindTextsAndAnimationSpeeds) {
    struct Case {
        std::optional<float> speed;
        const char* kmh;
        double turbine;
    };
    // Readings no wind gives turn the turbine between still and as fast as the fastest wind
    // (120 m/s): a huge one no faster, a negative one not backwards.
    const Case cases[] = {{5, "18", 0.35},
                          {0.1f, "0", 0.007},
                          {0, "0", 0},
                          {std::nullopt, "4", 0.7},
                          {std::nanf(""), "—", 0},
                          {3.4e38f, "—", 8.4},
                          {std::numeric_limits<float>::infinity(), "—", 8.4},
                          {1e6f, "3600000", 8.4},
                          {-5, "-18", 0}};
    // Speeds are in m/s: 5 × 3.6 gives 18 km/h, and 0.1 gives 0.36, shown as 0. The turbine turns
    // 0.07 per m/s, so 5 gives 0.35 and 120 reaches the 8.4 cap. The cap also holds for 1e6, whose
    // text still shows 3600000.
    SunRiseSetWindCell* cell = show(makeCard(), 218);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kmh);
        const QString expected = L("Wind Speed:") + " " + QString::fromUtf8(c.kmh) + " " + L("km/h");
        EXPECT_EQ(SunRiseSetWindCell::speedText(c.speed), expected);
        cell->presentation = record(at(6), at(18), at(12), c.speed);
        cell->updateView();
        EXPECT_EQ(cell->windSpeedLbl->text(), expected);
        ASSERT_TRUE(cell->windTurbine);
        // The speed is checked both on the live animation and through the static turbineSpeed
        // helper.
        EXPECT_NEAR(cell->windTurbine->animationSpeed(), c.turbine, 1e-6);
        EXPECT_NEAR(SunRiseSetWindCell::turbineSpeed(c.speed), c.turbine, 1e-6);
        // Every update keeps the same looping animation, whatever the speed.
        EXPECT_EQ(cell->windTurbine->animationName(), QStringLiteral("mill2"));
        EXPECT_TRUE(cell->windTurbine->hasAnimation());
        EXPECT_EQ(cell->windTurbine->loopMode(), LottieLoopMode::Loop);
    }
    EXPECT_EQ(SunRiseSetWindCell::directionText(200), L("Wind") + " " + L("SSW"));
    // With no bearing the text keeps only the word and its trailing space.
    EXPECT_EQ(SunRiseSetWindCell::directionText(std::nullopt), L("Wind") + " ");
    cell->presentation = record(std::nullopt, std::nullopt, std::nullopt, 5, std::nullopt);
    cell->updateView();
    EXPECT_EQ(cell->windDirectionLbl->text(), L("Wind") + " ");
    // A missing sunrise and sunset leave both time labels empty.
    EXPECT_EQ(cell->sunRiseLbl->text(), QString());
    EXPECT_EQ(cell->sunSetLbl->text(), QString());
}

TEST_F(SunWindCard, TheHeightLineShowsTheLastKnownElevation) {
    SunRiseSetWindCell* cell = show(makeCard(), 218);
    cell->presentation = record(at(6), at(18), at(12));
    cell->updateView();
    EXPECT_TRUE(cell->seaLevelLbl->isHidden());
    // lastElevation is a static shared value, so setting it affects every card that updates
    // afterwards.
    ElevationHelper::lastElevation = QStringLiteral("123");
    cell->updateView();
    EXPECT_FALSE(cell->seaLevelLbl->isHidden());
    EXPECT_EQ(cell->seaLevelLbl->text(), L("Sea Level:") + " 123 " + L("M"));
    // Gone again: hidden, the old text kept.
    ElevationHelper::lastElevation.reset();
    cell->updateView();
    EXPECT_TRUE(cell->seaLevelLbl->isHidden());
    // While hidden, the label keeps the text it last showed.
    EXPECT_EQ(cell->seaLevelLbl->text(), L("Sea Level:") + " 123 " + L("M"));
}

TEST_F(SunWindCard, HeadingsTurnTheArrowsByTheWindBearing) {
    // Heading support is forced on before the card is shown, so the card starts heading updates.
    LocationPlatform::setHeadingAvailableForTesting(true);
    SunRiseSetWindCell* cell = show(makeCard(), 218);
    ASSERT_TRUE(cell->lm && cell->lm->isUpdatingHeading());
    struct Case {
        std::optional<qint64> bearing;
        double heading, rotation;
    };
    // The cases fit rotation = bearing − heading + 90. For example, 200 − 30 + 90 = 260 and 270 −
    // 0 + 90 = 360; no bearing acts as 0, giving 90.
    const Case cases[] = {{0, 90, 0}, {270, 0, 360}, {200, 30, 260}, {std::nullopt, 0, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        cell->presentation = record(at(6), at(18), at(12), 5, c.bearing);
        cell->updateView();
        ASSERT_TRUE(cell->windDirection);
        EXPECT_EQ(cell->windDirection->alpha(), 0) << "invisible until a heading comes";
        CLHeading h;
        h.magneticHeading = c.heading;
        h.headingAccuracy = -1;  // the arrows do not look at the accuracy
        LocationPlatform::deliverHeadingForTesting(h);
        EXPECT_EQ(cell->windDirection->alpha(), 1);
        const QTransform expected = QTransform().rotate(c.rotation);
        const QTransform t = cell->windDirection->transform();
        // Only the rotation terms are compared, so 360 matches a turn of 0.
        EXPECT_NEAR(t.m11(), expected.m11(), 1e-9);
        EXPECT_NEAR(t.m12(), expected.m12(), 1e-9);
    }
}

TEST_F(SunWindCard, AReusedCellShowsOneOfEverything) {
    SunRiseSetWindCell* cell = show(makeCard(), 218);
    // Four rounds of update and layout on one cell stand in for repeated reuse.
    for (int i = 0; i < 4; ++i) {
        cell->presentation = record(at(6), at(18), at(10 + i), 2.0f + i);
        cell->updateView();
        cell->layoutSubviews();
    }
    uitest::flushLayout(2);
    View* area = cell->sunRiseSetCurveView->superview();
    EXPECT_EQ(childrenOf<ImageView>(area), 1) << "one sun";
    EXPECT_EQ(childrenOf<AnimationView>(cell->windBaseView), 1) << "one turbine";
    EXPECT_EQ(childrenOf<AnimationView>(cell->windImageView->superview()), 1) << "one arrows view";
    // The card must keep exactly one arc layer, with a dash of 6 on and 3 off and a path that
    // fills the curve view's bounds.
    EXPECT_EQ(cell->sunRiseSetCurveView->sublayers().size(), 1) << "one dashed arc";
    auto arc = std::dynamic_pointer_cast<ShapeLayer>(cell->sunRiseSetCurveView->sublayers().first());
    ASSERT_TRUE(arc);
    EXPECT_EQ(arc->lineDashPattern(), (QList<qreal>{6, 3}));
    EXPECT_EQ(arc->path().boundingRect(), cell->sunRiseSetCurveView->bounds());
    // The arrows lie over the wind picture.
    EXPECT_EQ(static_cast<View*>(cell->windDirection.data())->frame(), cell->windImageView->frame());
}

TEST_F(SunWindCard, TheCardKeepsLeftToRightInArabic) {
    // The language is set before the card is made, so the card is built for right-to-left.
    setLanguage("ar");
    SunRiseSetWindCell* cell = show(makeCard(), 218);
    cell->presentation = record(at(6, 40), at(18, 10), at(15, 5));
    cell->updateView();
    uitest::flushLayout(3);
    EXPECT_EQ(cell->effectiveUserInterfaceLayoutDirection(), LayoutDirection::RightToLeft);
    // The cell follows Arabic but the arc is kept left to right, so sunrise stays on the left and
    // the sun stands at the same -45 as in English.
    EXPECT_EQ(cell->sunRiseSetCurveView->effectiveUserInterfaceLayoutDirection(), LayoutDirection::LeftToRight);
    EXPECT_EQ(cell->contentView()->subviews().first()->layoutDirection(), Qt::LeftToRight);
    EXPECT_LT(cell->sunRiseLbl->frame().x(), cell->sunSetLbl->frame().x()) << "sunrise on the left";
    EXPECT_NEAR(*sunAngle(cell), -45, 1);
}

// The horizontal run of a view in the cell's coordinates.
std::pair<qreal, qreal> spanInCell(SunRiseSetWindCell* cell, QWidget* view) {
    // Maps the view's origin into cell coordinates and adds its width to get the right end.
    const QPointF left = view->mapTo(cell, QPointF(0, 0));
    return {left.x(), left.x() + view->width()};
}

// The run of a time label's text, at its alignment (sunrise on the left, sunset on the right).
std::pair<qreal, qreal> textSpanInCell(SunRiseSetWindCell* cell, Label* label, bool trailing) {
    const auto [left, right] = spanInCell(cell, label);
    // The text width is the smaller of the label width and the width the text wants in a wide box,
    // since the drawn text never runs past its label.
    const qreal text = std::min<qreal>(label->width(), label->sizeThatFits(QSizeF(1000, 100)).width());
    // Sunset text is aligned to the right, so its run ends at the label's right edge; sunrise text
    // starts at its left edge.
    return trailing ? std::pair{right - text, right} : std::pair{left, left + text};
}

TEST_F(SunWindCard, TheTimesStandAtTheEndsOfTheArcAtEveryWidth) {
    for (const char* language : {"en", "ar"}) {
        setLanguage(language);
        for (const int width : {320, 390, 480, 600, 768, 900, 1200}) {
            SCOPED_TRACE(std::string(language) + " at " + std::to_string(width));
            // A new window per width replaces the previous one, so each card is laid out from
            // scratch.
            window = std::make_unique<Window>();
            window->resize(width, 218);
            SunRiseSetWindCell* cell = makeCard();
            window->addSubview(cell);
            cell->setFrame(QRectF(0, 0, width, 218));
            window->show();
            cell->show();
            cell->presentation = record(at(6, 40), at(18, 10), at(15, 5));
            cell->updateView();
            uitest::flushLayout(4);

            // The arc's ends: the curve view's left and right at its middle height.
            const QRectF curve(cell->sunRiseSetCurveView->mapTo(cell, QPointF(0, 0)),
                               cell->sunRiseSetCurveView->size());
            // The arc's ends lie at the curve view's left and right edges, halfway down.
            const QPointF riseEnd(curve.left(), curve.center().y()),
                setEnd(curve.right(), curve.center().y());
            ASSERT_FALSE(cell->sunRiseLbl->text().isEmpty());
            ASSERT_FALSE(cell->sunSetLbl->text().isEmpty());

            // Each end lies over its time (icon and text), not far off at the card's edge.
            // The sunrise and sunset icons beside the times.
            QList<ImageView*> icons = cell->sunRiseLbl->parentWidget()->findChildren<ImageView*>(
                QString(), Qt::FindDirectChildrenOnly);
            ASSERT_EQ(icons.size(), 2);
            // Sorting by x makes icons[0] the sunrise icon and icons[1] the sunset icon.
            std::sort(icons.begin(), icons.end(), [](ImageView* a, ImageView* b) { return a->x() < b->x(); });
            const auto [riseTextLeft, riseTextRight] = textSpanInCell(cell, cell->sunRiseLbl, false);
            const auto [setTextLeft, setTextRight] = textSpanInCell(cell, cell->sunSetLbl, true);
            const qreal riseLeft = std::min(spanInCell(cell, icons[0]).first, riseTextLeft);
            const qreal setRight = std::max(spanInCell(cell, icons[1]).second, setTextRight);
            // Each end must fall inside its group, between the outer edge of icon and text and the
            // inner edge of the text.
            EXPECT_LE(riseLeft, riseEnd.x());
            EXPECT_GE(riseTextRight, riseEnd.x());
            EXPECT_LE(setTextLeft, setEnd.x());
            EXPECT_GE(setRight, setEnd.x());
            // Centred on the end where the card has the room.
            if (width >= 600) {
                // From 600 wide on, each group's midpoint must lie within 12 points of its end.
                EXPECT_NEAR((riseLeft + riseTextRight) / 2, riseEnd.x(), 12);
                EXPECT_NEAR((setTextLeft + setRight) / 2, setEnd.x(), 12);
            }
            // Just under the arc's ends, sunrise left of sunset, apart, inside the card.
            for (Label* time : {cell->sunRiseLbl.data(), cell->sunSetLbl.data()}) {
                const qreal top = time->mapTo(cell, QPointF(0, 0)).y();
                // Each label's top must sit between the ends' height and 40 points below it.
                EXPECT_GE(top, riseEnd.y());
                EXPECT_LE(top, riseEnd.y() + 40);
                // Each label keeps at least a 10-point margin from both card edges.
                EXPECT_GE(spanInCell(cell, time).first, 10);
                EXPECT_LE(spanInCell(cell, time).second, width - 10);
            }
            EXPECT_LT(spanInCell(cell, cell->sunRiseLbl).second, spanInCell(cell, cell->sunSetLbl).first);
            // The texts fit their labels without shrinking below the minimum.
            for (Label* time : {cell->sunRiseLbl.data(), cell->sunSetLbl.data()})
                EXPECT_LE(time->sizeThatFits(QSizeF(1000, 100)).width() * time->minimumScaleFactor(),
                          time->width() + 0.5)
                    << time->text().toStdString();
        }
    }
}

}  // namespace
}  // namespace kestrova::testing
