// The three section cards and the sun and wind card as painted, in English and Arabic,
// with and without a known height and without a compass. KESTROVA_RENDER_DIR keeps the
// pictures for a look; the checks here catch a blank, cut or misplaced card.
#include <QDir>
#include <QImage>

#include "../screens/ScreenTestSupport.h"
#include "CardsTestSupport.h"
#include "Platform/Foundation/DateTime.h"
#include "Platform/UI/AnimationView.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Screens/Forecast/Cells/DirectionArrowView.h"
#include "Screens/Forecast/Cells/QiblaCell.h"
#include "Screens/Forecast/Cells/SunRiseSetWindCell.h"
#include "Screens/Forecast/Cells/TemperatureRangesCell.h"

namespace kestrova::testing {
namespace {

class CardRender : public CardsTest, public ::testing::WithParamInterface<const char*> {
protected:
    QString outPath(const QString& name) {
        const QString dirPath = qEnvironmentVariable("KESTROVA_RENDER_DIR", out.path());
        QDir().mkpath(dirPath);
        return dirPath + QLatin1Char('/') + name + QLatin1Char('-') + QString::fromLatin1(GetParam()) +
               QStringLiteral(".png");
    }
    QTemporaryDir out;
};

// A night-sky colour behind the cards, as on the screen.
class Backdrop : public View {
public:
    Backdrop() { setBackgroundColor(QColor(14, 24, 52)); }
};

QList<DailyWeather> sixteenDays() {
    QList<DailyWeather> days;
    const qint64 today = qint64(Date::now().timeIntervalSince1970);
    const char* icons[] = {"01d", "02d", "10d", "04d", "13d", "11d", "09d", "50d"};
    for (int i = 0; i < 8; ++i) {
        DailyWeather d;
        d.dt = today + i * 86400;
        d.tempMin = -6.0f + i * 3.4f;
        d.tempMax = d.tempMin.value() + 4 + (i % 3) * 5;
        WeatherDetails w;
        w.icon = QString::fromLatin1(icons[i]);
        w.description = QStringLiteral("clear sky");
        d.weather = w;
        days.append(d);
    }
    return days;
}

// Whether any pixel of the rectangle is close to the colour.
bool hasColour(const QImage& image, const QRect& rect, QColor colour, int tolerance = 40) {
    for (int y = std::max(0, rect.top()); y <= std::min(image.height() - 1, rect.bottom()); ++y)
        for (int x = std::max(0, rect.left()); x <= std::min(image.width() - 1, rect.right()); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < tolerance && std::abs(c.green() - colour.green()) < tolerance &&
                std::abs(c.blue() - colour.blue()) < tolerance)
                return true;
        }
    return false;
}

TEST_P(CardRender, SectionCards) {
    setLanguage(GetParam());
    auto* sky = new Backdrop;
    auto* ranges = new TemperatureRangesCell;
    auto* compass = new CompassCell;
    auto* qibla = new QiblaCell;
    for (View* v : {static_cast<View*>(ranges), static_cast<View*>(compass), static_cast<View*>(qibla)})
        sky->addSubview(v);
    ranges->configure(sixteenDays());
    qibla->configure(CLLocation(24.7136, 46.6753));
    const qreal rangesHeight = ranges->sizeThatFits(QSizeF(390, 0)).height();
    const qreal compassHeight = compass->sizeThatFits(QSizeF(390, 0)).height();
    EXPECT_GT(rangesHeight, 8 * 38);
    EXPECT_GT(compassHeight, 150 + 40);
    show(sky, rangesHeight + 2 * compassHeight);
    ranges->setFrame(QRectF(0, 0, 390, rangesHeight));
    compass->setFrame(QRectF(0, rangesHeight, 390, compassHeight));
    qibla->setFrame(QRectF(0, rangesHeight + compassHeight, 390, compassHeight));
    uitest::flushLayout(5);

    // Nothing of a card reaches past its right edge at 390 points.
    for (Label* label : sky->findChildren<Label*>()) {
        if (label->text().isEmpty() || !label->isVisible()) continue;
        const QRectF inSky(label->mapTo(sky, QPoint(0, 0)), label->size());
        EXPECT_LE(inSky.right(), 390 - 10) << label->text().toStdString();
        EXPECT_GE(inSky.left(), 10) << label->text().toStdString();
    }
    const QString path = outPath(QStringLiteral("section-cards"));
    ASSERT_TRUE(uitest::renderToPng(sky, path, 2));
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    // The orange needle of the compass card shows; the qibla card's is hidden (no compass).
    const QRect compassDial(0, int(rangesHeight * 2), 780, int(compassHeight * 2));
    const QRect qiblaDial(0, int((rangesHeight + compassHeight) * 2), 780, int(compassHeight * 2));
    EXPECT_TRUE(hasColour(image, compassDial, QColor(255, 149, 0)));
    EXPECT_FALSE(hasColour(image, qiblaDial, QColor(255, 149, 0)));
}

TEST_P(CardRender, SunAndWindCard) {
    setLanguage(GetParam());
    auto* sky = new Backdrop;
    SunRiseSetWindCell* withHeight = SunRiseSetWindCell::prototype();
    SunRiseSetWindCell* without = SunRiseSetWindCell::prototype();
    for (SunRiseSetWindCell* c : {withHeight, without}) {
        c->awakeFromNib();
        sky->addSubview(c);
    }
    show(sky, 2 * 218);
    withHeight->setFrame(QRectF(0, 0, 390, 218));
    without->setFrame(QRectF(0, 218, 390, 218));
    SunRiseSetWindPresentation p;
    p.windSpeed = 5.4f;
    p.windDirectionDegree = 200;
    const qint64 day = 20000LL * 86400;
    p.sunrise = day + 6 * 3600 + 40 * 60;
    p.sunset = day + 18 * 3600 + 10 * 60;
    p.dt = day + 15 * 3600 + 5 * 60;
    ElevationHelper::lastElevation = QStringLiteral("613");
    withHeight->presentation = p;
    withHeight->updateView();
    ElevationHelper::lastElevation.reset();
    p.dt = day + 8 * 3600;
    without->presentation = p;
    without->updateView();
    uitest::flushLayout(5);
    // Turbines at a fixed frame, so the picture is the same each run.
    for (SunRiseSetWindCell* c : {withHeight, without}) {
        c->windTurbine->pause();
        c->windTurbine->setCurrentFrame(20);
    }
    EXPECT_FALSE(withHeight->seaLevelLbl->isHidden());
    EXPECT_TRUE(without->seaLevelLbl->isHidden());
    for (Label* label : sky->findChildren<Label*>()) {
        if (label->text().isEmpty() || !label->isVisible()) continue;
        const QRectF inSky(label->mapTo(sky, QPoint(0, 0)), label->size());
        EXPECT_LE(inSky.right(), 390 - 10) << label->text().toStdString();
        // The texts fit their labels without shrinking below the minimum.
        EXPECT_LE(label->sizeThatFits(QSizeF(1000, 100)).width() * label->minimumScaleFactor(),
                  label->width() + 0.5)
            << label->text().toStdString();
    }
    const QString path = outPath(QStringLiteral("sun-wind"));
    ASSERT_TRUE(uitest::renderToPng(sky, path, 2));
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    // The sun's yellow at its place on the arc.
    const QPointF sun = withHeight->sunView->mapTo(sky, QPoint(12, 12));
    EXPECT_TRUE(hasColour(image, QRect(int(sun.x() * 2) - 10, int(sun.y() * 2) - 10, 20, 20), QColor(252, 218, 64)));
}

// At a phone's and a tablet's width the times stand under the arc's ends, and nothing of
// the card is cut.
TEST_P(CardRender, SunAndWindCardAtPhoneAndTabletWidths) {
    setLanguage(GetParam());
    for (const int width : {390, 900}) {
        SCOPED_TRACE(width);
        auto* sky = new Backdrop;
        SunRiseSetWindCell* card = SunRiseSetWindCell::prototype();
        card->awakeFromNib();
        sky->addSubview(card);
        window = std::make_unique<Window>();
        window->resize(width, 218);
        window->addSubview(sky);
        sky->setFrame(QRectF(0, 0, width, 218));
        card->setFrame(QRectF(0, 0, width, 218));
        window->show();
        sky->show();
        SunRiseSetWindPresentation p;
        p.windSpeed = 5.4f;
        p.windDirectionDegree = 200;
        const qint64 day = 20000LL * 86400;
        p.sunrise = day + 6 * 3600 + 40 * 60;
        p.sunset = day + 18 * 3600 + 10 * 60;
        p.dt = day + 15 * 3600 + 5 * 60;
        ElevationHelper::lastElevation = QStringLiteral("613");
        card->presentation = p;
        card->updateView();
        uitest::flushLayout(5);
        card->windTurbine->pause();
        card->windTurbine->setCurrentFrame(20);
        for (Label* label : sky->findChildren<Label*>()) {
            if (label->text().isEmpty() || !label->isVisible()) continue;
            const QRectF inSky(label->mapTo(sky, QPoint(0, 0)), label->size());
            EXPECT_LE(inSky.right(), width - 10) << label->text().toStdString();
            EXPECT_GE(inSky.left(), 10) << label->text().toStdString();
        }
        // The times' labels reach no further from the arc than a time's width.
        const QRectF arc(card->sunRiseSetCurveView->mapTo(sky, QPoint(0, 0)),
                         card->sunRiseSetCurveView->size());
        const QRectF rise(card->sunRiseLbl->mapTo(sky, QPoint(0, 0)), card->sunRiseLbl->size());
        const QRectF set(card->sunSetLbl->mapTo(sky, QPoint(0, 0)), card->sunSetLbl->size());
        EXPECT_LE(std::abs(rise.center().x() - arc.left()), rise.width());
        EXPECT_LE(std::abs(set.center().x() - arc.right()), set.width());
        const QString path = outPath(QStringLiteral("sun-wind-%1").arg(width));
        ASSERT_TRUE(uitest::renderToPng(sky, path, 2));
        EXPECT_FALSE(QImage(path).isNull());
        window.reset();
        ElevationHelper::lastElevation.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, CardRender, ::testing::Values("en", "ar"));

// The run command's road: the forecast screen on the sample services shows the cards, and
// the sun card the place's height once the elevation has been answered.
class ForecastCards : public ScreenTest {};

// A height an older run cached before heights were checked never reaches the card: with the
// service failing this time, the line stays hidden instead of showing the stored number.
TEST_F(ForecastCards, AnAbsurdHeightCachedByAnOlderRunIsNotShown) {
    ElevationHelper::resetForTesting();
    UserDefaults::standard().setObject(QVariantMap{{"24713,46675", QStringLiteral("-9223372036854775808")}},
                                       "elevations");
    ASSERT_TRUE(UserDefaults::standard().synchronize());
    services.setFailure(SampleServices::Endpoint::Elevation, SampleServices::Failure::Status500);
    LocationPlatform::setHeadingAvailableForTesting(false);
    useSource(SimulatedPositionSource::Behaviour::Deliver, {fixAt(24.7136, 46.6753)});
    MainViewController* screen = launch();
    ASSERT_TRUE(waitUntil([&] { return hasRow(screen, "DailyWeatherTableViewCell"); }));
    settleNetwork();
    // The stored entry counted as a miss, so the service was asked again.
    EXPECT_FALSE(services.requestLog(SampleServices::Endpoint::Elevation).isEmpty());
    EXPECT_FALSE(ElevationHelper::lastElevation);
    screen->tableView->reloadData();
    uitest::flushLayout(5);
    SunRiseSetWindCell* sun = nullptr;
    for (TableViewCell* cell : screen->tableView->visibleCells())
        if (auto* c = qobject_cast<SunRiseSetWindCell*>(cell)) sun = c;
    ASSERT_NE(sun, nullptr);
    EXPECT_TRUE(sun->seaLevelLbl->isHidden()) << sun->seaLevelLbl->text().toStdString();
}

TEST_F(ForecastCards, TheSampleServicesGiveTheSunCardAHeight) {
    ElevationHelper::resetForTesting();
    LocationPlatform::setHeadingAvailableForTesting(false);
    useSource(SimulatedPositionSource::Behaviour::Deliver, {fixAt(24.7136, 46.6753)});
    MainViewController* screen = launch();
    ASSERT_TRUE(waitUntil([&] { return hasRow(screen, "DailyWeatherTableViewCell"); }));
    ASSERT_TRUE(waitUntil([&] { return ElevationHelper::lastElevation.has_value(); }));
    EXPECT_EQ(*ElevationHelper::lastElevation, QStringLiteral("613"));
    screen->tableView->reloadData();
    uitest::flushLayout(5);
    SunRiseSetWindCell* sun = nullptr;
    for (TableViewCell* cell : screen->tableView->visibleCells())
        if (auto* c = qobject_cast<SunRiseSetWindCell*>(cell)) sun = c;
    ASSERT_NE(sun, nullptr);
    ASSERT_TRUE(sun->presentation);
    EXPECT_TRUE(sun->presentation->sunrise);
    EXPECT_FALSE(sun->seaLevelLbl->isHidden());
    EXPECT_EQ(sun->seaLevelLbl->text(), L("Sea Level:") + " 613 " + L("M"));
    EXPECT_FALSE(sun->sunRiseLbl->text().isEmpty());

    // The section rows have their cards, handed their data.
    QStringList kinds;
    for (int row = 0; row < screen->presentation.rows.size(); ++row) {
        screen->tableView->scrollToRow(IndexPath::forRow(row), TableViewScrollPosition::Middle, false);
        uitest::flushLayout(2);
        TableViewCell* cell = screen->tableView->cellForRowAt(IndexPath::forRow(row));
        ASSERT_NE(cell, nullptr) << row;
        if (auto* ranges = qobject_cast<TemperatureRangesCell*>(cell)) {
            kinds.append("ranges");
            EXPECT_FALSE(ranges->displayedDays.isEmpty());
            EXPECT_TRUE(bool(ranges->onDaySelected));
        } else if (auto* qibla = qobject_cast<QiblaCell*>(cell)) {
            kinds.append("qibla");
            ASSERT_TRUE(qibla->targetBearing);
            EXPECT_NEAR(*qibla->targetBearing, QiblaCell::qiblaBearing({24.7136, 46.6753}), 1e-9);
            EXPECT_EQ(qibla->statusLabel->text(), L("Compass unavailable on this device"));
        } else if (qobject_cast<CompassCell*>(cell)) {
            kinds.append("compass");
        }
    }
    EXPECT_EQ(kinds, (QStringList{"ranges", "qibla", "compass"}));
}

}  // namespace
}  // namespace kestrova::testing
