// Animations in a window: what is not seen does not step, a new frame paints only its own
// rect (over what the views under it painted before) and looks the same as a full repaint,
// and a loop keeps the file's timing.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <functional>
#include <memory>

#include "Platform/UI/AnimationView.h"
#include "Platform/UI/Layer.h"
#include "Platform/UI/View.h"
#include "Waits.h"

using namespace kestrova;
using kestrova::testing::waitUntil;

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

AnimationView* squareAnimation(View* parent, const QRectF& frame) {
    AnimationView* v = AnimationView::fromFile(KESTROVA_FIXTURES_DIR "/ui/square.json");
    parent->addSubview(v);
    v->setFrame(frame);
    v->setLoopMode(LottieLoopMode::Loop);
    v->show();
    return v;
}

// A window like the forecast's: a gradient under a rounded translucent card holding the
// animation; and a second animation in a window of its own as a reference that always runs.
struct Scene {
    std::unique_ptr<View> window = std::make_unique<View>();
    std::unique_ptr<View> referenceWindow = std::make_unique<View>();
    View* card = nullptr;
    AnimationView* animation = nullptr;
    AnimationView* reference = nullptr;

    explicit Scene(bool shown = true) {
        window->resize(240, 160);
        auto gradient = std::make_shared<GradientLayer>();
        gradient->setColors({QColor(20, 40, 120), QColor(200, 120, 60)});
        gradient->setFrame(QRectF(0, 0, 240, 160));
        window->addSublayer(gradient);
        card = new View;
        window->addSubview(card);
        card->setFrame(QRectF(10, 10, 120, 120));
        card->setBackgroundColor(QColor::fromRgbF(1, 1, 1, 0.25f));
        card->setCornerRadius(12);
        card->show();
        animation = squareAnimation(card, QRectF(20, 20, 80, 80));
        referenceWindow->resize(60, 60);
        reference = squareAnimation(referenceWindow.get(), QRectF(0, 0, 60, 60));
        if (!shown) return;
        window->show();
        referenceWindow->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(referenceWindow.get()));
    }

    // What the window shows (its backing store), and what a full repaint of the window
    // gives (for a twin scene that is never shown: a repaint of the shown one would count
    // as a change under its animation).
    QImage shown() const {
        return QGuiApplication::primaryScreen()
            ->grabWindow(window->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    QImage repainted() const { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// Waits until the reference has moved on by several frames (the time in which a step of
// the other animation would have been due many times over).
void letTheReferenceRun(const Scene& s) {
    for (int i = 0; i < 3; ++i) {
        const double at = s.reference->currentFrame();
        ASSERT_TRUE(waitUntil([&] { return s.reference->currentFrame() != at; }));
    }
}

TEST(AnimationSteps, AnAnimationNobodyCanSeeStopsSteppingAndGoesOnWhenSeenAgain) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> hide, reveal;
    };
    View* cover = nullptr;
    const Case cases[] = {
        {"transparent", [](Scene& s) { s.animation->setAlpha(0); }, [](Scene& s) { s.animation->setAlpha(1); }},
        {"inside a transparent view", [](Scene& s) { s.card->setAlpha(0); },
         [](Scene& s) { s.card->setAlpha(1); }},
        {"scrolled out of its clip", [](Scene& s) { s.animation->setFrame(QRectF(20, 200, 80, 80)); },
         [](Scene& s) { s.animation->setFrame(QRectF(20, 20, 80, 80)); }},
        {"covered by an opaque sheet",
         [&](Scene& s) {
             // A sheet over the window: a clear container holding an opaque rounded card.
             auto* container = new View;
             s.window->addSubview(container);
             container->setFrame(QRectF(0, 0, 240, 160));
             cover = new View;
             container->addSubview(cover);
             cover->setFrame(QRectF(0, 0, 140, 160));
             cover->setBackgroundColor(Qt::white);
             cover->setCornerRadius(10);
             container->show();
             cover->show();
         },
         [&](Scene&) { delete cover->parentWidget(); }},
        {"in a minimised window", [](Scene& s) { s.window->showMinimized(); },
         [](Scene& s) {
             s.window->showNormal();
             ASSERT_TRUE(QTest::qWaitForWindowExposed(s.window.get()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.animation->play();
        s.reference->play();
        ASSERT_TRUE(waitUntil([&] { return s.animation->currentFrame() > 1; }));
        EXPECT_TRUE(s.animation->isStepping());

        c.hide(s);
        ASSERT_TRUE(waitUntil([&] { return !s.animation->isStepping(); }));
        EXPECT_TRUE(s.animation->isAnimationPlaying());
        const double parked = s.animation->currentFrame();
        letTheReferenceRun(s);
        EXPECT_EQ(s.animation->currentFrame(), parked);

        c.reveal(s);
        ASSERT_TRUE(waitUntil([&] { return s.animation->isStepping(); }));
        ASSERT_TRUE(waitUntil([&] { return s.animation->currentFrame() != parked; }));
    }
}

TEST(AnimationSteps, ANewFrameRepaintsOnlyItsRectAndLooksLikeAFullRepaint) {
    Scene s, twin(false);
    PaintCounter card(s.card), window(s.window.get()), animation(s.animation);
    // The first paint of the window keeps what lies under the animation.
    const QImage first = twin.repainted();
    ASSERT_TRUE(waitUntil([&] { return s.shown() == first; }));
    for (int frame : {7, 15, 22, 29, 0}) {
        SCOPED_TRACE(frame);
        card.paints = window.paints = animation.paints = 0;
        s.animation->setCurrentFrame(frame);
        twin.animation->setCurrentFrame(frame);
        ASSERT_TRUE(waitUntil([&] { return animation.paints > 0; }));
        EXPECT_EQ(card.paints, 0);
        EXPECT_EQ(window.paints, 0);

        EXPECT_EQ(s.shown(), twin.repainted());
    }
}

TEST(AnimationSteps, WhatChangesUnderTheAnimationShowsAtItsNextFrame) {
    Scene s, twin(false);
    const QImage first = twin.repainted();
    ASSERT_TRUE(waitUntil([&] { return s.shown() == first; }));
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
    };
    const Case cases[] = {
        {"the card's colour", [](Scene& on) { on.card->setBackgroundColor(QColor(200, 30, 30)); }},
        {"the window's gradient",
         [](Scene& on) {
             auto g = std::static_pointer_cast<GradientLayer>(on.window->sublayers().front());
             g->setColors({QColor(10, 200, 10), QColor(10, 10, 10)});
             on.window->update();
         }},
        {"the card's place", [](Scene& on) { on.card->setFrame(QRectF(30, 20, 120, 120)); }},
        // The views it lay on before paint on without it afterwards.
        {"moved onto another view",
         [](Scene& on) {
             on.window->addSubview(on.animation);
             on.animation->setFrame(QRectF(150, 40, 80, 80));
             on.animation->show();
             on.card->setBackgroundColor(QColor(30, 30, 200));
         }},
    };
    int frame = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The change and the next frame in the same turn of the event loop.
        for (Scene* on : {&s, &twin}) {
            c.change(*on);
            on->animation->setCurrentFrame(frame);
        }
        const QImage expected = twin.repainted();
        ASSERT_TRUE(waitUntil([&] { return s.shown() == expected; }));
        // And the frames after it paint over what is under it now.
        frame += 9;
        for (Scene* on : {&s, &twin}) on->animation->setCurrentFrame(frame);
        const QImage next = twin.repainted();
        ASSERT_TRUE(waitUntil([&] { return s.shown() == next; }));
        frame += 4;
    }
}

TEST(AnimationSteps, ALoopTakesTheFilesTimeAtTheSpeed) {
    // 30 frames at 30 a second, twice as fast: a loop every half second, never sooner.
    Scene s;
    s.animation->setAnimationSpeed(2);
    QElapsedTimer clock;
    clock.start();
    s.animation->play();
    int loops = 0;
    double last = 0;
    ASSERT_TRUE(waitUntil([&] {
        const double now = s.animation->currentFrame();
        if (now < last) ++loops;
        last = now;
        return loops == 2;
    }));
    EXPECT_GE(clock.elapsed(), 2 * 500 - 20);
}

// Up to speeds nobody means (a wind reading of 1e30 m/s): the frames shown grow apart with
// the speed, at most the whole file apart, and the one shown stays inside the file.
TEST(AnimationSteps, AFasterLoopNeverShowsItsFramesCloserTogether) {
    AnimationView v(QStringLiteral("mill2"));
    ASSERT_TRUE(v.hasAnimation());
    v.setLoopMode(LottieLoopMode::Loop);
    int last = 1;
    for (const double speed : {0.07, 0.7, 7.0, 70.0, 7e3, 7e9, 7e28, 1e300, -1e300}) {
        SCOPED_TRACE(speed);
        v.setAnimationSpeed(speed);
        const int stride = v.frameStride();
        EXPECT_GE(stride, last);
        EXPECT_LE(stride, v.totalFrames());
        last = stride;
        for (const double frame : {0.0, v.totalFrames() / 2.0, v.totalFrames() - 1.0}) {
            v.setCurrentFrame(frame);
            EXPECT_GE(v.shownFrame(), 0);
            EXPECT_LT(v.shownFrame(), v.totalFrames());
        }
    }
}

}  // namespace
