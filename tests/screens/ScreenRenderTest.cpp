// The forecast screen as painted after its first refresh, in English and in Arabic. With
// KESTROVA_UPDATE_SCREENSHOTS=1 the pictures are written to docs/ for the README.
#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include "Platform/UI/Label.h"
#include "RenderToPng.h"
#include "ScreenTestSupport.h"

namespace kestrova::testing {
namespace {

class ScreenRenderTest : public ScreenTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ScreenRenderTest, TheFirstRefreshPaintsTheRowsOnTheNightSky) {
    const QString language = QString::fromLatin1(GetParam());
    // The language goes into the private defaults and the localization reloads before the launch,
    // so the screen is built in that language and its direction from the start.
    UserDefaults::standard().setObject(QVariantList{language}, "AppleLanguages");
    Localization::reload();
    useSource(SimulatedPositionSource::Behaviour::Deliver, {fixAt(24.7136, 46.6753)});
    MainViewController* screen = launch();
    ASSERT_TRUE(waitUntil([&] { return hasRow(screen, "DailyWeatherTableViewCell"); }));
    uitest::flushLayout(5);

    const bool arabic = language == "ar";
    EXPECT_EQ(qApp->layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
    // The rows on screen are cards of their own, in the interface's direction.
    const QList<TableViewCell*> cells = screen->tableView->visibleCells();
    ASSERT_FALSE(cells.isEmpty());
    int cards = 0;
    for (TableViewCell* cell : cells) {
        // A visible cell with no index path is bound to no row, so only cells showing a row count
        // as cards.
        if (!screen->tableView->indexPathForCell(cell)) continue;
        ++cards;
        // Every card must be of a cell class of its own, never the bare base class.
        EXPECT_STRNE(cell->metaObject()->className(), "kestrova::TableViewCell");
        EXPECT_EQ(cell->effectiveUserInterfaceLayoutDirection(),
                  arabic ? LayoutDirection::RightToLeft : LayoutDirection::LeftToRight);
    }
    EXPECT_GE(cards, 3);
    if (arabic) {
        EXPECT_TRUE(header(screen)->nextPrayer.value_or(QString()).startsWith(L("Next prayer")));
    }

    QTemporaryDir out;
    // Only a value of exactly "1" writes into the source tree's docs folder, made first if absent;
    // any other run writes into the temporary folder, which is removed when the test ends.
    const bool update = qEnvironmentVariable("KESTROVA_UPDATE_SCREENSHOTS") == QLatin1String("1");
    const QString path = update ? QStringLiteral(KESTROVA_SOURCE_DIR "/docs/screen-%1.png").arg(language)
                                : out.filePath(QStringLiteral("screen-%1.png").arg(language));
    if (update) QDir().mkpath(QStringLiteral(KESTROVA_SOURCE_DIR "/docs"));
    ASSERT_TRUE(uitest::renderToPng(window(), path, 2));
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    // The render scale of 2 doubles both sides, so the picture is twice the window's default size.
    EXPECT_EQ(image.size(), QSize(Window::defaultWidth * 2, Window::defaultHeight * 2));
    // Further down: the air quality and the saved cities.
    screen->tableView->scrollToRow(IndexPath::forRow(int(screen->presentation.rows.size()) - 1),
                                   TableViewScrollPosition::Bottom, false);
    uitest::flushLayout(5);
    // These are the identifiers of the rows visible after scrolling to the last row, each looked
    // up through its cell's index path.
    QStringList lower;
    for (TableViewCell* cell : screen->tableView->visibleCells())
        if (const auto indexPath = screen->tableView->indexPathForCell(cell))
            lower.append(screen->presentation.rows[indexPath->row].identifier);
    EXPECT_TRUE(lower.contains("DailyWeatherTableViewCell")) << lower.join(",").toStdString();
    EXPECT_TRUE(lower.contains("CitiesCell")) << lower.join(",").toStdString();
    // The lower picture goes to KESTROVA_RENDER_DIR when it is set, else into the temporary
    // folder; only that it was written is checked.
    const QString renderDir = qEnvironmentVariable("KESTROVA_RENDER_DIR", out.path());
    EXPECT_TRUE(
        uitest::renderToPng(window(), renderDir + QStringLiteral("/screen-%1-bottom.png").arg(language), 2));

    // The sky is dark at the top and the foot.
    for (const QPoint& p : {QPoint(4, 4), QPoint(4, image.height() - 4)})
        EXPECT_LT(qGray(image.pixel(p)), 80) << p.x() << "," << p.y();
}

// Each test above runs once for "en" and once for "ar".
INSTANTIATE_TEST_SUITE_P(Languages, ScreenRenderTest, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace kestrova::testing
