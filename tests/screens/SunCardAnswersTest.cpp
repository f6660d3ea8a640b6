// The sun and wind card on answers from the edges of the map: a polar night, where the weather
// service sends sunrise and sunset 0, shows no times and no sun; a point at sea, where the
// elevation service answers the depth of the sea floor, shows that depth and keeps it. Each
// rendered at a phone's and a tablet's width in English and Arabic (KESTROVA_RENDER_DIR
// keeps the pictures).
#include <QDir>

#include "Data/ElevationHelper.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "RenderToPng.h"
#include "ScreenTestSupport.h"
#include "Screens/Forecast/Cells/CellText.h"
#include "Screens/Forecast/Cells/SunRiseSetWindCell.h"

namespace kestrova::testing {
namespace {

using Endpoint = SampleServices::Endpoint;

// 17 December 2026, 12:00 UTC: the middle of the polar night at 78° north.
constexpr qint64 polarNoon = 1797508800;

class SunCardAnswersTest : public ScreenTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ElevationHelper::resetForTesting();
        UserDefaults::standard().setObject(QVariantList{QString::fromLatin1(GetParam())}, "AppleLanguages");
        Localization::reload();
        services.setFixedTime(polarNoon);
    }
    void TearDown() override {
        ScreenTest::TearDown();
        ElevationHelper::resetForTesting();
    }

    // The forecast screen after its first refresh at the position.
    MainViewController* shownAt(double latitude, double longitude) {
        useSource(SimulatedPositionSource::Behaviour::Deliver, {fixAt(latitude, longitude)});
        MainViewController* screen = launch();
        if (!screen) return nullptr;
        EXPECT_TRUE(waitUntil([&] { return hasRow(screen, "DailyWeatherTableViewCell"); }));
        EXPECT_TRUE(waitUntil([&] { return screen->indicatorLoader->isHidden(); }));
        settleNetwork();
        uitest::flushLayout(5);
        return screen;
    }

    // The card scrolled into view, configured from the rows now held.
    static SunRiseSetWindCell* card(MainViewController* screen) {
        for (int row = 0; row < int(screen->presentation.rows.size()); ++row) {
            if (screen->presentation.rows[row].identifier != QLatin1String("SunRiseSetWindCell")) continue;
            screen->tableView->scrollToRow(IndexPath::forRow(row), TableViewScrollPosition::Bottom, false);
            uitest::flushLayout(5);
            return qobject_cast<SunRiseSetWindCell*>(screen->tableView->cellForRowAt(IndexPath::forRow(row)));
        }
        return nullptr;
    }

    static bool sunShown(SunRiseSetWindCell* cell) {
        return cell->sunView && cell->sunView->parentWidget() && !cell->sunView->isHidden();
    }

    void renderAtWidths(MainViewController* screen, const QString& name) {
        const QString folder = qEnvironmentVariable("KESTROVA_RENDER_DIR", out.path());
        QDir().mkpath(folder);
        for (const int width : {390, 900}) {
            window()->resize(width, Window::defaultHeight);
            uitest::flushLayout(5);
            ASSERT_NE(card(screen), nullptr);
            const QString path =
                folder +
                QStringLiteral("/%1-%2-%3.png").arg(name, QString::fromLatin1(GetParam())).arg(width);
            ASSERT_TRUE(uitest::renderToPng(window(), path, 1));
            EXPECT_EQ(QImage(path).width(), width);
        }
        window()->resize(Window::defaultWidth, Window::defaultHeight);
        uitest::flushLayout(3);
    }

    QTemporaryDir out;
};

TEST_P(SunCardAnswersTest, APolarNightShowsNoSunriseNoSunsetAndNoSun) {
    MainViewController* screen = shownAt(78.2232, 15.6267);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->viewModel->weather.current);
    EXPECT_EQ(screen->viewModel->weather.current->cityName, QStringLiteral("Longyearbyen"));
    SunRiseSetWindCell* cell = card(screen);
    ASSERT_NE(cell, nullptr);
    // No "12:00 AM" or "1:00 AM": the service sent no time.
    EXPECT_EQ(cell->sunRiseLbl->text(), QString());
    EXPECT_EQ(cell->sunSetLbl->text(), QString());
    EXPECT_FALSE(sunShown(cell)) << "a sun placed from hour 0";
    // The rest of the card as always.
    EXPECT_TRUE(cell->windSpeedLbl->text().startsWith(L("Wind Speed:")));
    renderAtWidths(screen, QStringLiteral("sun-card-polar-night"));

    // A place where the sun rises again shows its times and its sun.
    screen->requestWeather(CLLocation(24.7136, 46.6753));
    ASSERT_TRUE(waitUntil([&] {
        const auto& current = screen->viewModel->weather.current;
        return current && current->cityName == QStringLiteral("Riyadh") &&
               screen->indicatorLoader->isHidden();
    }));
    uitest::flushLayout(5);
    cell = card(screen);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->sunRiseLbl->text().isEmpty());
    EXPECT_FALSE(cell->sunSetLbl->text().isEmpty());
}

TEST_P(SunCardAnswersTest, ADepthAtSeaShowsWithItsMinusAndIsAskedForOnce) {
    MainViewController* screen = shownAt(40.0, -40.0);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitUntil([] { return ElevationHelper::lastElevation.has_value(); }));
    EXPECT_EQ(ElevationHelper::lastElevation, QStringLiteral("-4213"));
    screen->tableView->reloadData();
    uitest::flushLayout(3);
    SunRiseSetWindCell* cell = card(screen);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->seaLevelLbl->isHidden());
    EXPECT_EQ(withoutDirectionMarks(cell->seaLevelLbl->text()), L("Sea Level:") + " -4213 " + L("M"));
    if (QLatin1String(GetParam()) == QLatin1String("ar")) {
        // The minus stays before the digits in the Arabic line.
        EXPECT_TRUE(
            cell->seaLevelLbl->text().contains(QChar(0x2066) + QStringLiteral("-4213") + QChar(0x2069)));
    } else {
        EXPECT_EQ(cell->seaLevelLbl->text(), QStringLiteral("Sea Level: -4213 M"));
    }
    renderAtWidths(screen, QStringLiteral("sun-card-at-sea"));

    // Kept: the next refresh there asks the elevation service nothing.
    EXPECT_EQ(services.requestLog(Endpoint::Elevation).size(), 1);
    screen->refresh();
    ASSERT_TRUE(waitUntil([&] { return screen->indicatorLoader->isHidden(); }));
    settleNetwork();
    EXPECT_EQ(services.requestLog(Endpoint::Elevation).size(), 1);
    EXPECT_EQ(ElevationHelper::lastElevation, QStringLiteral("-4213"));
}

INSTANTIATE_TEST_SUITE_P(Languages, SunCardAnswersTest, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace kestrova::testing
