// The pictures of the README: the forecast screen scrolled through, the search screen, the
// method sheet and the day sheet, in English and Arabic, rendered offscreen at 2x. With
// KESTROVA_UPDATE_SCREENSHOTS=1 they are written to docs/.
#include <QDir>
#include <QImage>
#include <QTest>

#include "../screens/ScreenTestSupport.h"
#include "Data/SavedCities.h"
#include "Platform/UI/SearchBar.h"
#include "RenderToPng.h"
#include "Screens/Sheets/DailyPopupViewController.h"

namespace kestrova::testing {
namespace {

QVariantMap city(const QString& name, double lat, double lon) {
    return {{"name", name}, {"lat", lat}, {"lon", lon}};
}

class DocsScreenshotsTest : public ScreenTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        update = qEnvironmentVariable("KESTROVA_UPDATE_SCREENSHOTS") == QLatin1String("1");
        folder = update ? QStringLiteral(KESTROVA_SOURCE_DIR "/docs") : out.path();
        QDir().mkpath(folder);
    }
    // Renders the window and checks the picture: the phone's size at 2x, the dark sky in
    // the top corner.
    void shoot(const QString& name) {
        uitest::flushLayout(5);
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
        ASSERT_TRUE(uitest::renderToPng(window(), path, 2)) << name.toStdString();
        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(Window::defaultWidth * 2, Window::defaultHeight * 2));
        EXPECT_LT(qGray(image.pixel(4, 4)), 90) << name.toStdString();
    }
    void dismissTop(MainViewController* screen) {
        screen->dismissViewController(false);
        ASSERT_TRUE(waitUntil([&] { return screen->presentedViewController() == nullptr; }));
    }

    QTemporaryDir out;
    QString folder;
    bool update = false;
};

TEST_P(DocsScreenshotsTest, ScreensInTheirLanguage) {
    const QString language = QString::fromLatin1(GetParam());
    UserDefaults::standard().setObject(QVariantList{language}, "AppleLanguages");
    Localization::reload();
    saveCities({city("Current Place", 0, 0), city("Istanbul", 41.0082, 28.9784),
                city("Cairo", 30.0444, 31.2357), city("Dubai", 25.2048, 55.2708)});
    useSource(SimulatedPositionSource::Behaviour::Deliver, {fixAt(24.7136, 46.6753)});
    MainViewController* screen = launch();
    ASSERT_TRUE(waitUntil([&] { return hasRow(screen, "DailyWeatherTableViewCell"); }, 20000));
    uitest::flushLayout(5);

    // The forecast screen from the top to the end, a screen at a time.
    TableView* table = screen->tableView;
    const qreal page = table->height() - 60;
    const qreal end = table->maximumContentOffset().y();
    int shot = 1;
    for (qreal y = 0;; y += page) {
        table->setContentOffset(QPointF(0, std::min(y, end)), false);
        shoot(QStringLiteral("forecast-%1-%2").arg(language).arg(shot++));
        if (y >= end || shot > 4) break;
    }
    table->setContentOffset(QPointF(0, 0), false);

    // The method sheet.
    screen->showPrayerMethodPicker();
    shoot(QStringLiteral("method-%1").arg(language));
    dismissTop(screen);

    // The day sheet of the second day.
    ASSERT_GE(screen->viewModel->weather.daily.size(), 2);
    screen->showDayDetail(screen->viewModel->weather.daily[1]);
    auto* sheet = qobject_cast<DailyPopupViewController*>(screen->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(waitUntil([&] { return sheet->tableView && sheet->tableView->visibleCells().size() >= 2; }));
    EXPECT_TRUE(waitUntil([&] { return !sheet->transitionCoordinator(); }));
    shoot(QStringLiteral("day-%1").arg(language));
    dismissTop(screen);

    // The search screen with suggestions.
    screen->citiesCellDidTapAdd(nullptr);
    auto* search = qobject_cast<SearchViewController*>(screen->presentedViewController());
    ASSERT_NE(search, nullptr);
    search->searchController->setText(QStringLiteral("Istanbul"));
    search->searchButtonClicked(search->searchController);
    ASSERT_TRUE(waitUntil([&] { return !search->filteredItems.isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return !search->transitionCoordinator(); }));
    shoot(QStringLiteral("search-%1").arg(language));
}

INSTANTIATE_TEST_SUITE_P(Languages, DocsScreenshotsTest, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace kestrova::testing
