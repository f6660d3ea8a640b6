// The frames an animation view shows: a repeating one changes at most at the shown rate,
// another animation or size shows its own (kept) frames, and nothing steps in a window
// nobody can see.
#include <gtest/gtest.h>
#include <rlottie.h>

#include <QFile>
#include <QTest>
#include <memory>
#include <string>

#include "Platform/UI/AnimationView.h"
#include "Platform/UI/KeptFrames.h"
#include "Platform/UI/View.h"
#include "Waits.h"

using namespace kestrova;
using kestrova::testing::waitUntil;

namespace {

// The frame as rlottie renders it into a clear premultiplied image, apart from the view.
QImage freshFrame(const QString& name, int frame, const QSize& pixels) {
    QFile f(QStringLiteral(":/animations/") + name + QStringLiteral(".json"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    auto a =
        rlottie::Animation::loadFromData(f.readAll().toStdString(), "fresh-" + name.toStdString(), "", false);
    if (!a) return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    rlottie::Surface surface(reinterpret_cast<uint32_t*>(image.bits()), size_t(image.width()),
                             size_t(image.height()), size_t(image.bytesPerLine()));
    a->renderSync(size_t(frame), surface, false);
    return image;
}

std::unique_ptr<AnimationView> loopingView(const QString& name, double speed) {
    auto v = std::make_unique<AnimationView>(name);
    v->setLoopMode(LottieLoopMode::Loop);
    v->setAnimationSpeed(speed);
    return v;
}

// Shows every frame of the view's loop once at the pixel size.
void showLoop(AnimationView& v, const QSize& pixels) {
    for (int f = 0; f < v.totalFrames(); f += v.frameStride()) {
        v.setCurrentFrame(f);
        v.renderCurrentFrame(pixels);
    }
}

TEST(AnimationFrames, EachRepeatingAnimationChangesAtMostAtTheShownRate) {
    struct Case {
        const char* name;
        double speed;
    };
    // The turbine's speed follows the wind (0.07 a metre a second), up to a storm.
    const Case cases[] = {{"01d", 0.6},   {"arrows", 0.5}, {"mill2", 0.07}, {"mill2", 0.35},
                          {"mill2", 0.7}, {"mill2", 2.1},  {"01d", -0.6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.speed));
        auto v = loopingView(QString::fromLatin1(c.name), c.speed);
        const int stride = v->frameStride();
        EXPECT_LE(v->frameRate() * std::abs(c.speed) / stride, AnimationView::kShownFramesPerSecond + 1e-9);
        EXPECT_LE((v->totalFrames() + stride - 1) / stride, KeptFrames::kMaxFrames);
        // Between two grid frames the one nearer is shown; never one past the last.
        for (double f : {0.0, stride * 0.49, stride * 0.51, stride * 3.2, double(v->totalFrames() - 1)}) {
            v->setCurrentFrame(f);
            EXPECT_EQ(v->shownFrame() % stride, 0);
            EXPECT_LE(std::abs(v->shownFrame() - std::min(f, double(v->totalFrames() - 1))), stride);
            EXPECT_LT(v->shownFrame(), v->totalFrames());
        }
    }
    // A play-once animation shows every frame.
    AnimationView once(QStringLiteral("01d"));
    EXPECT_EQ(once.frameStride(), 1);
    once.setCurrentFrame(7);
    EXPECT_EQ(once.shownFrame(), 7);
}

TEST(AnimationFrames, AnotherAnimationOrSizeShowsItsOwnFrames) {
    AnimationView::clearCache();
    const QSize small(104, 104), large(208, 208);
    auto sun = loopingView(QStringLiteral("01d"), 0.6), rain = loopingView(QStringLiteral("10d"), 0.6);
    for (AnimationView* v : {sun.get(), rain.get()}) showLoop(*v, small);
    const int frame = 4 * sun->frameStride();
    struct Case {
        const char* what;
        AnimationView* view;
        const char* name;
        QSize pixels;
    };
    const Case cases[] = {{"the sun", sun.get(), "01d", small},
                          {"rain, same size and frame", rain.get(), "10d", small},
                          {"the sun, larger", sun.get(), "01d", large},
                          {"rain, larger", rain.get(), "10d", large}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.view->setCurrentFrame(frame);
        EXPECT_EQ(c.view->renderCurrentFrame(c.pixels),
                  freshFrame(QString::fromLatin1(c.name), frame, c.pixels));
    }
    // A view that takes the other animation's name anew (the header's icon for a new
    // condition) shows that one's frames, from its kept ones.
    const qint64 rendered = KeptFrames::rendered();
    auto next = loopingView(QStringLiteral("10d"), 0.6);
    next->setCurrentFrame(frame);
    EXPECT_EQ(next->renderCurrentFrame(small), freshFrame(QStringLiteral("10d"), frame, small));
    EXPECT_EQ(KeptFrames::rendered(), rendered);
}

TEST(AnimationFrames, NothingStepsInAWindowNobodyCanSee) {
    struct Case {
        const char* name;
        std::function<void(View&)> hide, reveal;
    };
    const Case cases[] = {
        {"hidden", [](View& w) { w.hide(); }, [](View& w) { w.show(); }},
        {"minimized", [](View& w) { w.showMinimized(); }, [](View& w) { w.showNormal(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View window;
        window.resize(120, 120);
        auto* v = new AnimationView(QStringLiteral("01d"));
        window.addSubview(v);
        v->setFrame(QRectF(10, 10, 100, 100));
        v->setLoopMode(LottieLoopMode::Loop);
        v->setAnimationSpeed(2);
        v->show();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        v->play();
        ASSERT_TRUE(waitUntil([&] { return v->currentFrame() > 8; }));
        EXPECT_TRUE(AnimationView::sharedTimerActive());

        c.hide(window);
        ASSERT_TRUE(waitUntil([&] { return !AnimationView::sharedTimerActive(); }));
        EXPECT_TRUE(v->isAnimationPlaying());
        EXPECT_FALSE(v->isStepping());
        // With the timer still, nothing is rendered or moved on by what is left queued.
        const qint64 rendered = KeptFrames::rendered();
        const double parked = v->currentFrame();
        kestrova::testing::drainMainQueue();
        EXPECT_FALSE(AnimationView::sharedTimerActive());
        EXPECT_EQ(KeptFrames::rendered(), rendered);
        EXPECT_EQ(v->currentFrame(), parked);

        c.reveal(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(waitUntil([&] { return AnimationView::sharedTimerActive() && v->isStepping(); }));
        ASSERT_TRUE(waitUntil([&] { return v->currentFrame() != parked; }));
    }
}

}  // namespace
