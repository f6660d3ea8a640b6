// The forecast's animations (the header's icon, the turbine, the wind arrows) as painted at a
// chosen frame, in English and Arabic, 390 and 900 points wide, at one and two pixels a
// point: each shows the frame asked for, inside the window. KESTROVA_RENDER_DIR keeps the
// pictures, to look at them and to set them beside another build's.
#include <QDir>
#include <QImage>

#include "Platform/UI/AnimationView.h"
#include "RenderToPng.h"
#include "ScreenTestSupport.h"

namespace kestrova::testing {
namespace {

class ForecastAnimationsRenderTest : public ScreenTest, public ::testing::WithParamInterface<const char*> {};

// Frames on the grid of every stride the three may take, so that every build shows them.
int frameFor(const QString& name) { return name == QLatin1String("mill2") || name == QLatin1String("arrows") ? 60 : 120; }

// Whether the picture holds more than one colour inside the rectangle.
bool painted(const QImage& image, const QRect& rect) {
    const QRect area = rect.intersected(image.rect());
    if (area.isEmpty()) return false;
    const QRgb first = image.pixel(area.topLeft());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != first) return true;
    return false;
}

TEST_P(ForecastAnimationsRenderTest, TheAnimationsShowTheirFrameInBothLanguagesWidthsAndScales) {
    const QString language = QString::fromLatin1(GetParam());
    UserDefaults::standard().setObject(QVariantList{language}, "AppleLanguages");
    Localization::reload();
    useSource(SimulatedPositionSource::Behaviour::Deliver, {fixAt(24.7136, 46.6753)});
    MainViewController* screen = launch();
    ASSERT_TRUE(waitUntil([&] { return hasRow(screen, "DailyWeatherTableViewCell"); }));
    uitest::flushLayout(5);
    QTemporaryDir out;
    const QString dir = qEnvironmentVariable("KESTROVA_RENDER_DIR", out.path());
    QDir().mkpath(dir);
    for (int width : {390, 900}) {
        window()->resize(width, Window::defaultHeight);
        uitest::flushLayout(5);
        // The sun and wind card in view, under the header.
        for (int row = 0; row < int(screen->presentation.rows.size()); ++row)
            if (screen->presentation.rows[row].identifier == QLatin1String("SunRiseSetWindCell"))
                screen->tableView->scrollToRow(IndexPath::forRow(row), TableViewScrollPosition::Bottom, false);
        uitest::flushLayout(5);
        QStringList names;
        QList<QRect> places;
        for (AnimationView* v : window()->findChildren<AnimationView*>()) {
            if (!v->isVisible() || !v->hasAnimation()) continue;
            v->pause();
            // What a compass would show: the arrows are clear until a heading comes.
            if (v->animationName() == QLatin1String("arrows")) v->setAlpha(1);
            v->setCurrentFrame(frameFor(v->animationName()));
            EXPECT_EQ(v->shownFrame(), frameFor(v->animationName())) << v->animationName().toStdString();
            names.append(v->animationName());
            places.append(QRect(v->mapTo(window(), QPoint(0, 0)), v->size()));
        }
        EXPECT_TRUE(names.contains("mill2")) << names.join(',').toStdString();
        EXPECT_TRUE(names.contains("arrows")) << names.join(',').toStdString();
        for (int scale : {1, 2}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2x").arg(width).arg(scale).toStdString());
            const QString path = dir + QStringLiteral("/forecast-animations-%1-%2-%3x.png").arg(language).arg(width).arg(scale);
            ASSERT_TRUE(uitest::renderToPng(window(), path, scale));
            const QImage image(path);
            ASSERT_EQ(image.size(), QSize(width * scale, Window::defaultHeight * scale));
            for (qsizetype i = 0; i < places.size(); ++i) {
                const QRect r(places[i].topLeft() * scale, places[i].size() * scale);
                if (!r.intersects(image.rect())) continue;  // scrolled off at this width
                EXPECT_TRUE(painted(image, r)) << names[i].toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ForecastAnimationsRenderTest, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace kestrova::testing
