// The temperature-ranges, compass and qibla cards: bearings, heading rules, bar geometry
// and colours, the rows of the ranges card and their taps, and the Arabic mirroring.
#include <QMouseEvent>
#include <cmath>

#include "CardsTestSupport.h"
#include "Platform/Foundation/DateTime.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Screens/Common/DisplayHelpers.h"
#include "Screens/Forecast/Cells/DirectionArrowView.h"
#include "Screens/Forecast/Cells/QiblaCell.h"
#include "Screens/Forecast/Cells/TemperatureRangeView.h"
#include "Screens/Forecast/Cells/TemperatureRangesCell.h"

namespace kestrova::testing {
namespace {

using SectionCards = CardsTest;

// Tests the qibla, compass and temperature-ranges cards with small builders: headingOf makes a
// reading, rotationOf reads a view's angle, day builds a daily record, and rowsOf picks a ranges
// card's day rows. Readings go in through LocationPlatform's testing hooks, which reach the cards
// on screen. Heading support is switched on only in the test that calls
// setHeadingAvailableForTesting; the compass-less test runs without that call. Static helpers for
// bar frames, hues and degree texts are checked directly; configured cards are then checked for
// rows, taps, reuse and Arabic mirroring. A trueHeading of -1 means unknown, so the magnetic value
// is used.
CLHeading headingOf(double magnetic, double trueHeading = -1, double accuracy = 5) {
    CLHeading h;
    h.magneticHeading = magnetic;
    h.trueHeading = trueHeading;
    h.headingAccuracy = accuracy;
    return h;
}

// For a rotation-only transform m11 is the cosine and m12 the sine of the angle, so atan2 returns
// the angle in degrees, within -180 to 180. A turn of -359.6 therefore reads back as 0.4.
double rotationOf(const View* view) {
    const QTransform t = view->transform();
    return std::atan2(t.m12(), t.m11()) * 180 / M_PI;
}

// dt defaults to three days after the epoch. A null icon leaves weather unset, so the row gets no
// picture and an empty description.
DailyWeather day(std::optional<float> low, std::optional<float> high, std::optional<qint64> dt = 86400 * 3,
                 const char* icon = "10d", const char* description = "light rain") {
    DailyWeather d;
    d.tempMin = low;
    d.tempMax = high;
    d.dt = dt;
    if (icon) {
        WeatherDetails w;
        w.icon = QString::fromLatin1(icon);
        w.description = QString::fromLatin1(description);
        d.weather = w;
    }
    return d;
}

// Only StackView children are rows; the title label and the dash label that replaces an empty list
// are skipped.
QList<StackView*> rowsOf(TemperatureRangesCell* cell) {
    QList<StackView*> rows;
    for (View* v : cell->stack->arrangedSubviews())
        if (auto* row = qobject_cast<StackView*>(v)) rows.append(row);
    return rows;
}

// Bearings must match within a hundredth of a degree. Two cases lie on the Kaaba's own meridian
// and give exactly 180 and 0.
TEST_F(SectionCards, QiblaBearingsOfKnownPlaces) {
    struct Case {
        double latitude, longitude, bearing;
        const char* label;
    };
    const Case cases[] = {
        {51.5074, -0.1278, 118.99, "119°"},   // London
        {-33.8688, 151.2093, 277.50, "277°"},  // Sydney
        {40, 39.8262, 180, "180°"},           // due north of the Kaaba: south
        {0, 39.8262, 0, "0°"},                // due south of it: north
    };
    // show hosts the new cell at the given height and returns it with its own type, so its members
    // can be read directly.
    auto* cell = show(new QiblaCell, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_NEAR(QiblaCell::qiblaBearing({c.latitude, c.longitude}), c.bearing, 0.01);
        cell->configure(CLLocation(c.latitude, c.longitude));
        ASSERT_TRUE(cell->targetBearing);
        EXPECT_NEAR(*cell->targetBearing, c.bearing, 0.01);
        EXPECT_EQ(cell->headingLabel->text(), QString::fromUtf8(c.label));
    }
    // 359.6 rounds to 360 and wraps to 0, 0.5 rounds up to 1, and NaN gives a dash.
    EXPECT_EQ(CompassCell::degreesText(359.6), QStringLiteral("0°"));
    EXPECT_EQ(CompassCell::degreesText(0.5), QStringLiteral("1°"));
    EXPECT_EQ(CompassCell::degreesText(std::nan("")), QStringLiteral("—"));
}

TEST_F(SectionCards, QiblaWithoutAUsablePlaceAsksForOne) {
    auto* cell = show(new QiblaCell, 300);
    EXPECT_EQ(cell->statusLabel->text(), L("Choose a location to show Qibla"));
    // A usable place is set first, so each bad place below must clear a bearing that already
    // exists.
    cell->configure(CLLocation(24.7136, 46.6753));
    ASSERT_TRUE(cell->targetBearing);
    // The bad places are none at all, a latitude of 95 (past the pole) and a NaN latitude. Each
    // one must clear the bearing, hide the needle, show the prompt again and stop heading updates.
    for (const std::optional<CLLocation>& place :
         {std::optional<CLLocation>(), std::optional<CLLocation>(CLLocation(95, 10)),
          std::optional<CLLocation>(CLLocation(std::nan(""), 10))}) {
        cell->configure(place);
        EXPECT_FALSE(cell->targetBearing);
        EXPECT_EQ(cell->headingLabel->text(), QStringLiteral("—"));
        EXPECT_TRUE(cell->needle->isHidden());
        EXPECT_EQ(cell->statusLabel->text(), L("Choose a location to show Qibla"));
        EXPECT_FALSE(cell->manager->isUpdatingHeading());
    }
}

TEST_F(SectionCards, WithoutACompassTheCardsSaySoAndTheQiblaNeedleHides) {
    auto* compass = new CompassCell;
    auto* qibla = new QiblaCell;
    // No heading support is switched on here, so both cards must report a missing compass.
    showStacked(compass, 300, qibla, 300);
    qibla->configure(CLLocation(51.5074, -0.1278));
    for (CompassCell* cell : {static_cast<CompassCell*>(compass), static_cast<CompassCell*>(qibla)}) {
        EXPECT_EQ(cell->statusLabel->text(), L("Compass unavailable on this device"));
        EXPECT_FALSE(cell->manager->isUpdatingHeading());
        EXPECT_TRUE(cell->needle->transform().isIdentity());
    }
    EXPECT_EQ(compass->headingLabel->text(), QStringLiteral("—"));
    EXPECT_FALSE(compass->needle->isHidden());
    // The qibla bearing needs only the place, so its text still shows 119° while its needle stays
    // hidden.
    EXPECT_EQ(qibla->headingLabel->text(), QStringLiteral("119°"));
    EXPECT_TRUE(qibla->needle->isHidden());
    // Nothing a compass-less device could deliver reaches them.
    LocationPlatform::deliverHeadingForTesting(headingOf(90));
    EXPECT_EQ(compass->headingLabel->text(), QStringLiteral("—"));
}

TEST_F(SectionCards, HeadingsFollowTheRulesOfAccuracyAndTrueNorth) {
    // Support is switched on before the cards are made and shown. Both cards share one parent, so
    // hiding that parent takes both off screen.
    LocationPlatform::setHeadingAvailableForTesting(true);
    auto* compass = new CompassCell;
    auto* qibla = new QiblaCell;
    auto* both = new View;
    both->addSubview(compass);
    both->addSubview(qibla);
    show(both, 600);
    qibla->configure(CLLocation(51.5074, -0.1278));
    ASSERT_TRUE(compass->manager->isUpdatingHeading());
    ASSERT_TRUE(qibla->manager->isUpdatingHeading());
    EXPECT_EQ(compass->statusLabel->text(), QString());
    EXPECT_FALSE(qibla->needle->isHidden());

    struct Case {
        CLHeading reading;
        const char* compassLabel;  // "" when the reading is ignored
        double rotation;           // of the compass needle
    };
    // The needle turns opposite to the heading. 359.6 shows "0°" but turns the needle by -359.6,
    // which is the same angle as 0.4.
    const Case cases[] = {
        {headingOf(30, 45), "45°", -45},            // the true heading when known
        {headingOf(10, -1), "10°", -10},            // else the magnetic one
        {headingOf(200, -1, -1), "", 0},            // negative accuracy: ignored
        {headingOf(200, -1, std::nan("")), "", 0},  // accuracy no number: ignored
        {headingOf(359.6, -1), "0°", -359.6},
    };
    for (const Case& c : cases) {
        // Label and needle are cleared before each reading, so an ignored reading leaves an empty
        // label and no turn instead of the previous case's values.
        compass->headingLabel->setText(QString());
        compass->needle->setTransform(QTransform());
        LocationPlatform::deliverHeadingForTesting(c.reading);
        SCOPED_TRACE(c.reading.magneticHeading);
        EXPECT_EQ(compass->headingLabel->text(), QString::fromUtf8(c.compassLabel));
        // remainder compares the angles modulo 360, because rotationOf can return a different turn
        // of the same angle.
        EXPECT_NEAR(std::remainder(rotationOf(compass->needle) - c.rotation, 360), 0, 1e-6);
    }
    // The qibla card keeps its bearing and turns the needle to it.
    LocationPlatform::deliverHeadingForTesting(headingOf(100));
    // The label keeps the bearing and does not show the heading, while the needle turns to bearing
    // minus heading: about 118.99 - 100 = 18.99 degrees.
    EXPECT_EQ(qibla->headingLabel->text(), QStringLiteral("119°"));
    EXPECT_NEAR(rotationOf(qibla->needle), *qibla->targetBearing - 100, 1e-6);

    // Off screen the headings stop; back on screen they start again.
    both->hide();
    EXPECT_FALSE(compass->manager->isUpdatingHeading());
    EXPECT_FALSE(qibla->manager->isUpdatingHeading());
    both->show();
    EXPECT_TRUE(compass->manager->isUpdatingHeading());
    EXPECT_TRUE(qibla->manager->isUpdatingHeading());
}

// Positions scale linearly over the track. With a scale of 10 to 30 on 200 points, a day of 10 to
// 20 starts at 0 and is 100 wide. In RTL it mirrors to x = 200 - 0 - 100 = 100, and 12 to 30 gives
// x 20 and width 180. A bar is at least 6 wide and is pulled back to 194 at the right edge. Values
// outside the scale are clamped, and NaN gives the minimum bar at the leading edge.
TEST_F(SectionCards, BarGeometryOnTheCommonScale) {
    struct Case {
        const char* name;
        float low, high, scaleLow, scaleHigh;
        bool rtl;
        QRectF frame;  // in a track of 200 by 8
    };
    const Case cases[] = {
        {"half from the left", 10, 20, 10, 30, false, {0, 0, 100, 8}},
        {"half from the right in Arabic", 10, 20, 10, 30, true, {100, 0, 100, 8}},
        {"the second day's upper half", 12, 30, 10, 30, false, {20, 0, 180, 8}},
        {"flat day: 6 points at the leading edge", 20, 20, 20, 20, false, {0, 0, 6, 8}},
        {"flat day in Arabic: at the right edge", 20, 20, 20, 20, true, {194, 0, 6, 8}},
        {"at the top of the scale, kept inside", 30, 30, 10, 30, false, {194, 0, 6, 8}},
        {"beyond the scale: clamped to the track", -50, 90, 10, 30, false, {0, 0, 200, 8}},
        {"not a number: the minimum at the edge", std::nanf(""), std::nanf(""), 10, 30, false, {0, 0, 6, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TemperatureRangeView::barFrame(c.low, c.high, c.scaleLow, c.scaleHigh, 200, 8, c.rtl), c.frame);
    }
}

TEST_F(SectionCards, BarHuesRunFromBlueToRed) {
    // The hue falls linearly from 0.56 at -5 to 0 at 40 and is held outside that range. 17.5 is
    // the midpoint and gives 0.28, and 0 gives 0.56 × 40/45 ≈ 0.4978.
    const std::pair<float, float> cases[] = {{-10, 0.56f}, {-5, 0.56f}, {0, 0.4978f},
                                             {17.5, 0.28f}, {40, 0},     {45, 0}};
    for (const auto& [t, hue] : cases) {
        SCOPED_TRACE(t);
        EXPECT_NEAR(TemperatureRangeView::hue(t), hue, 0.001);
        EXPECT_NEAR(TemperatureRangeView::color(t).hsvHueF(), hue, 0.01);
        EXPECT_NEAR(TemperatureRangeView::color(t).hsvSaturationF(), 0.85, 0.01);
    }
}

TEST_F(SectionCards, RangesCardRowsTodayAndAccessibility) {
    auto* cell = show(new TemperatureRangesCell, 500);
    const qint64 now = qint64(Date::now().timeIntervalSince1970);
    // The middle day has no low and is dropped, leaving two rows. The last day carries today's
    // timestamp and no details.
    cell->configure({day(10, 20, now + 86400 * 2), day(std::nullopt, 25), day(12, 30, now, nullptr)});
    ASSERT_EQ(cell->displayedDays.size(), 2);
    const QList<StackView*> rows = rowsOf(cell);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(qobject_cast<Label*>(cell->stack->arrangedSubviews().first())->text(), L("Daily Forecast"));

    // The second shown day is today even though it is not the first.
    auto* firstDay = qobject_cast<Label*>(rows[0]->arrangedSubviews()[0]);
    auto* secondDay = qobject_cast<Label*>(rows[1]->arrangedSubviews()[0]);
    EXPECT_EQ(firstDay->text(), weekdayName(now + 86400 * 2));
    EXPECT_EQ(secondDay->text(), L("Today"));
    EXPECT_EQ(rows[0]->accessibleName(), weekdayName(now + 86400 * 2) + QStringLiteral(", light rain, 10° – 20°"));
    // No details: an empty icon and nothing between the two separators.
    EXPECT_EQ(rows[1]->accessibleName(), L("Today") + QStringLiteral(", , 12° – 30°"));
    EXPECT_TRUE(qobject_cast<ImageView*>(rows[1]->arrangedSubviews()[1])->image().isNull());
    EXPECT_FALSE(qobject_cast<ImageView*>(rows[0]->arrangedSubviews()[1])->image().isNull());
    // A row's tag is its index among the shown days, not among the days passed in.
    EXPECT_EQ(rows[1]->tag(), 1);

    // Scale 10 to 30: the first bar starts at the track's left edge and covers half of it.
    auto* bar = qobject_cast<TemperatureRangeView*>(rows[0]->arrangedSubviews()[3]);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->scaleLow, 10);
    EXPECT_EQ(bar->scaleHigh, 30);
    // layoutSubviews is called directly so the gradient frame is computed at the bar's current
    // width.
    bar->layoutSubviews();
    EXPECT_NEAR(bar->gradient->frame().x(), 0, 0.01);
    EXPECT_NEAR(bar->gradient->frame().width(), bar->width() / 2.0, 0.01);
    EXPECT_GT(bar->width(), 100);
    EXPECT_EQ(bar->height(), 8);

    // Reconfiguring replaces the rows; nothing of the old list stays.
    cell->configure({});
    EXPECT_TRUE(rowsOf(cell).isEmpty());
    ASSERT_EQ(cell->stack->arrangedSubviews().size(), 2);
    auto* dash = qobject_cast<Label*>(cell->stack->arrangedSubviews()[1]);
    ASSERT_NE(dash, nullptr);
    EXPECT_EQ(dash->text(), QStringLiteral("—"));
    EXPECT_EQ(dash->font().pointSizeF(), 14);
    cell->configure({day(std::nullopt, 20), day(5, std::nullopt)});
    EXPECT_TRUE(rowsOf(cell).isEmpty());
    EXPECT_EQ(cell->stack->arrangedSubviews().size(), 2);
}

TEST_F(SectionCards, RangesTextsOfTemperaturesThatAreNoNumber) {
    // Halves round away from zero as in the header. Any value that is infinite, NaN or too large
    // for a whole number gives a dash, and so does a missing day.
    EXPECT_EQ(TemperatureRangesCell::degreesText(17.5f), QStringLiteral("18°"));
    EXPECT_EQ(TemperatureRangesCell::degreesText(-2.5f), QStringLiteral("-3°"));
    EXPECT_EQ(TemperatureRangesCell::degreesText(std::nanf("")), QStringLiteral("—"));
    EXPECT_EQ(TemperatureRangesCell::degreesText(INFINITY), QStringLiteral("—"));
    EXPECT_EQ(TemperatureRangesCell::degreesText(1e30f), QStringLiteral("—"));
    EXPECT_EQ(TemperatureRangesCell::dayText(std::nullopt), QStringLiteral("—"));
}

// The icon names come from the answers; however many a long run meets, the pictures kept
// for them stay bounded, and the card still shows its icons afterwards.
TEST_F(SectionCards, TheDayIconsKeptStayBounded) {
    // A hundred answers of eight new names each make 800 distinct names, and the kept count must
    // stay within 256 after every answer. The known icons configured afterwards must still load
    // pictures.
    auto* cell = show(new TemperatureRangesCell, 500);
    for (int answer = 0; answer < 100; ++answer) {
        QList<DailyWeather> days;
        QList<QByteArray> names;
        for (int i = 0; i < 8; ++i) names.append("icon-" + QByteArray::number(answer * 8 + i));
        for (const QByteArray& name : names) days.append(day(10, 20, 86400 * 3, name.constData()));
        cell->configure(days);
        EXPECT_LE(TemperatureRangesCell::keptDayIconCount(), 256);
    }
    EXPECT_GT(TemperatureRangesCell::keptDayIconCount(), 0);
    cell->configure({day(10, 20, 86400 * 3, "01d"), day(12, 22, 86400 * 4, "10d")});
    const QList<StackView*> rows = rowsOf(cell);
    ASSERT_EQ(rows.size(), 2);
    for (StackView* row : rows)
        EXPECT_FALSE(qobject_cast<ImageView*>(row->arrangedSubviews()[1])->image().isNull());
    EXPECT_LE(TemperatureRangesCell::keptDayIconCount(), 256);
}

TEST_F(SectionCards, ATapOnARowHandsOverThatDay) {
    auto* cell = show(new TemperatureRangesCell, 500);
    cell->configure({day(10, 20, 86400), day(12, 30, 86400 * 2), day(14, 31, 86400 * 3)});
    // Layout is flushed so the rows have real frames before the clicks land on them.
    uitest::flushLayout(4);
    QList<qint64> tapped;
    cell->onDaySelected = [&](const DailyWeather& d) { tapped.append(d.dt.value_or(-1)); };
    const QList<StackView*> rows = rowsOf(cell);
    ASSERT_EQ(rows.size(), 3);
    // Clicking the second row hands over its day, with dt 2 × 86400. The press on the third row's
    // day label must also reach its row.
    QTest::mouseClick(rows[1], Qt::LeftButton, {}, QPoint(20, 19));
    // A press on a label of the row reaches the row.
    QTest::mouseClick(rows[2]->arrangedSubviews()[0], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(tapped, (QList<qint64>{86400 * 2, 86400 * 3}));

    // A tag outside the days, or no closure, does nothing.
    rows[0]->setTag(7);
    QTest::mouseClick(rows[0], Qt::LeftButton, {}, QPoint(20, 19));
    cell->onDaySelected = nullptr;
    QTest::mouseClick(rows[1], Qt::LeftButton, {}, QPoint(20, 19));
    EXPECT_EQ(tapped.size(), 2);
}

TEST_F(SectionCards, ARangesCardShownAgainLooksAndActsAsOneShownOnce) {
    // A refresh with as many days as the last keeps the rows; they must show and hand over
    // the new days exactly as a card that only ever saw them.
    const QList<DailyWeather> first = {day(10, 20, 86400, "01d", "clear sky"), day(12, 30, 86400 * 2),
                                       day(14, 31, 86400 * 3, nullptr)};
    // The second list mixes a NaN low, a day without details and a flat day of 2 to 2, so reused
    // rows must change every kind of content.
    const QList<DailyWeather> second = {day(-4, 3, 86400 * 5, "13d", "snow"), day(std::nanf(""), 8, 86400 * 6, nullptr),
                                        day(2, 2, 86400 * 7, "10d")};
    const QList<DailyWeather> fewer = {day(7, 9, 86400 * 8)};
    auto* again = new TemperatureRangesCell;
    auto* once = new TemperatureRangesCell;
    showStacked(again, 400, once, 400);

    struct Step {
        const char* what;
        const char* language;
        QList<DailyWeather> days;
    };
    // The steps cover the same count, a change of language with the same count, fewer days and
    // then more days again.
    const Step steps[] = {{"as many days", "en", second}, {"in another language", "ar", first},
                          {"fewer days", "ar", fewer}, {"more days again", "en", second}};
    again->configure(first);
    uitest::flushLayout(4);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        setLanguage(step.language);
        again->configure(step.days);
        // Clearing and flushing once first makes it build fresh rows. Its rendering, names and
        // tags are the reference for again, which reconfigures in place.
        once->configure({});
        uitest::flushLayout(2);
        once->configure(step.days);
        uitest::flushLayout(4);
        EXPECT_EQ(uitest::renderImage(again), uitest::renderImage(once));
        const QList<StackView*> rowsAgain = rowsOf(again), rowsOnce = rowsOf(once);
        ASSERT_EQ(rowsAgain.size(), rowsOnce.size());
        for (qsizetype i = 0; i < rowsAgain.size(); ++i) {
            EXPECT_EQ(rowsAgain[i]->accessibleName(), rowsOnce[i]->accessibleName());
            EXPECT_EQ(rowsAgain[i]->tag(), int(i));
        }
        QList<qint64> tapped;
        again->onDaySelected = [&](const DailyWeather& d) { tapped.append(d.dt.value_or(-1)); };
        // The tap on the last reused row must hand over the new last day, not the one the row was
        // first built for.
        QTest::mouseClick(rowsAgain.last(), Qt::LeftButton, {}, QPoint(20, 19));
        EXPECT_EQ(tapped, QList<qint64>{step.days.last().dt.value_or(-1)});
    }
}

TEST_F(SectionCards, InArabicTheRowsMirrorButTheDialDoesNot) {
    setLanguage("ar");
    ASSERT_EQ(qApp->layoutDirection(), Qt::RightToLeft);
    auto* ranges = new TemperatureRangesCell;
    auto* compass = new CompassCell;
    showStacked(ranges, 300, compass, 300);
    ranges->configure({day(10, 20, 86400), day(12, 30, 86400 * 2)});
    uitest::flushLayout(4);

    const QList<StackView*> rows = rowsOf(ranges);
    ASSERT_EQ(rows.size(), 2);
    View* dayLabel = rows[0]->arrangedSubviews()[0];
    View* highLabel = rows[0]->arrangedSubviews()[4];
    // In Arabic the row runs right to left, so the day label (index 0) stands to the right of the
    // high label (index 4).
    EXPECT_GT(dayLabel->frame().x(), highLabel->frame().x()) << "the day stands at the right in Arabic";
    auto* bar = qobject_cast<TemperatureRangeView*>(rows[0]->arrangedSubviews()[3]);
    // The first row's low is the scale's low, so in RTL its bar begins at the track's right end.
    EXPECT_NEAR(bar->gradient->frame().right(), bar->width(), 0.01) << "the lowest day starts at the right";

    // The dial stays left to right: east remains to the right of west, only its letters are
    // translated, and the needle stays centred within half a point.
    const QRectF east = compass->dial->findChild<Label*>("dial-E")->frame();
    const QRectF west = compass->dial->findChild<Label*>("dial-W")->frame();
    EXPECT_GT(east.center().x(), west.center().x()) << "east stays on the right";
    EXPECT_EQ(compass->dial->findChild<Label*>("dial-N")->text(), L("N"));
    EXPECT_EQ(compass->dial->effectiveUserInterfaceLayoutDirection(), LayoutDirection::LeftToRight);
    EXPECT_NEAR(compass->needle->frame().center().x(), compass->dial->width() / 2, 0.5);
}

}  // namespace
}  // namespace kestrova::testing
