// The kept frames of repeating animations, apart from any view: a kept frame is the frame
// rlottie renders, the screen's three animations fit the bound at two pixels a point, and
// another animation or size keeps and shows its own frames.
#include <gtest/gtest.h>
#include <rlottie.h>

#include <QFile>
#include <cmath>
#include <memory>
#include <string>

#include "Platform/UI/KeptFrames.h"

using namespace kestrova;

namespace {

std::unique_ptr<rlottie::Animation> loadFresh(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return nullptr;
    return rlottie::Animation::loadFromData(f.readAll().toStdString(), "fresh-" + path.toStdString(), "",
                                            false);
}

void renderInto(rlottie::Animation& a, int frame, QImage& image) {
    rlottie::Surface surface(reinterpret_cast<uint32_t*>(image.bits()), size_t(image.width()),
                             size_t(image.height()), size_t(image.bytesPerLine()));
    a.renderSync(size_t(frame), surface, false);
}

// The frame as rlottie renders it into a clear premultiplied image.
QImage freshFrame(const QString& name, int frame, const QSize& pixels) {
    auto a = loadFresh(QStringLiteral(":/animations/") + name + QStringLiteral(".json"));
    if (!a) return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    renderInto(*a, frame, image);
    return image;
}

// One repeating animation shown as a view shows it: on the grid of its file's frames for
// the speed (8 frames a second at most, no more than are kept), through its own KeptFrames.
struct Loop {
    QString path;
    std::unique_ptr<rlottie::Animation> animation;
    int stride = 1;
    KeptFrames frames;

    Loop(const QString& name, double speed)
        : path(QStringLiteral(":/animations/") + name + QStringLiteral(".json")), animation(loadFresh(path)) {
        if (!animation) return;
        const int byRate = int(std::ceil(animation->frameRate() * std::abs(speed) / 8 - 1e-9));
        stride = std::max({1, byRate, (total() + KeptFrames::kMaxFrames - 1) / KeptFrames::kMaxFrames});
    }
    int total() const { return animation ? int(animation->totalFrame()) : 0; }
    KeptFrames::Key key(const QSize& pixels, qreal scale = 1) const { return {path, total(), pixels, scale}; }
    const QImage& show(int f, const QSize& pixels, qreal scale = 1) {
        return frames.frame(key(pixels, scale), f, f - stride,
                            [&](QImage& image) { renderInto(*animation, f, image); });
    }
    // Every frame of the loop once.
    void showLoop(const QSize& pixels, qreal scale = 1) {
        for (int f = 0; f < total(); f += stride) show(f, pixels, scale);
    }
};

// As the forecast shows them: the header icon fits its 124 x 104 holder (104 points
// square), the turbine 84 points, the arrows 56; at the cells' speeds.
struct Shown {
    const char* name;
    int points;
    double speed;
};
const Shown kHeader{"01d", 104, 0.6}, kTurbine{"mill2", 84, 0.14}, kArrows{"arrows", 56, 0.5};

TEST(KeptFrames, AKeptFrameIsTheFrameRlottieRenders) {
    for (int scale : {1, 2}) {
        for (const Shown& shown : {kHeader, kTurbine, kArrows}) {
            SCOPED_TRACE(std::string(shown.name) + " at " + std::to_string(scale) + "x");
            KeptFrames::clear();
            Loop loop(QString::fromLatin1(shown.name), shown.speed);
            ASSERT_TRUE(loop.animation);
            const QSize pixels(shown.points * scale, shown.points * scale);
            loop.showLoop(pixels, scale);
            const qint64 rendered = KeptFrames::rendered();
            // The second loop draws from the kept frames alone, each the same to the pixel; and
            // so do jumps (a view seen again, a late timer), backwards and across the loop.
            QList<int> order;
            for (int f = 0; f < loop.total(); f += loop.stride) order.append(f);
            for (qsizetype i = order.size() - 1; i >= 0; i -= 3) order.append(order[i]);
            for (int f : order) {
                const QImage kept = loop.show(f, pixels, scale);
                ASSERT_EQ(kept.size(), pixels);
                ASSERT_EQ(kept.format(), QImage::Format_ARGB32_Premultiplied);
                EXPECT_EQ(kept.devicePixelRatio(), scale);
                ASSERT_EQ(kept, freshFrame(QString::fromLatin1(shown.name), f, pixels)) << "frame " << f;
            }
            EXPECT_EQ(KeptFrames::rendered(), rendered);
            EXPECT_GT(KeptFrames::keptBytes(), 0);
        }
    }
}

TEST(KeptFrames, TheScreensThreeAnimationsFitTheBoundAtTwoPixelsAPoint) {
    KeptFrames::clear();
    Loop turbine(QString::fromLatin1(kTurbine.name), kTurbine.speed);
    Loop arrows(QString::fromLatin1(kArrows.name), kArrows.speed);
    const QSize turbinePixels(kTurbine.points * 2, kTurbine.points * 2);
    const QSize arrowsPixels(kArrows.points * 2, kArrows.points * 2);
    turbine.showLoop(turbinePixels);
    arrows.showLoop(arrowsPixels);
    // Each condition's icon beside them: its whole loop is kept (a frame past the bound would
    // be rendered again at the next loop), and what is kept stays within the bound.
    const char* const icons[] = {"01d", "01n", "02d", "02n", "03d", "03n", "04d", "04n", "09d",
                                 "09n", "10d", "10n", "11d", "11n", "13d", "13n", "50d", "50n"};
    for (const char* icon : icons) {
        SCOPED_TRACE(icon);
        Loop header(QString::fromLatin1(icon), kHeader.speed);
        ASSERT_TRUE(header.animation);
        const QSize pixels(kHeader.points * 2, kHeader.points * 2);
        header.showLoop(pixels);
        const qint64 rendered = KeptFrames::rendered();
        header.showLoop(pixels);
        turbine.showLoop(turbinePixels);
        arrows.showLoop(arrowsPixels);
        EXPECT_EQ(KeptFrames::rendered(), rendered);
        EXPECT_LE(KeptFrames::keptBytes(), KeptFrames::kBytes);
    }
}

TEST(KeptFrames, AnotherAnimationOrSizeShowsItsOwnFrames) {
    KeptFrames::clear();
    const QSize small(104, 104), large(208, 208);
    Loop sun(QStringLiteral("01d"), 0.6), rain(QStringLiteral("10d"), 0.6);
    sun.showLoop(small);
    rain.showLoop(small);
    const int frame = 4 * sun.stride;
    // One KeptFrames going from key to key at the same frame (a view given another name or
    // size) shows each key's own frame, never the one it showed before.
    KeptFrames one;
    struct Case {
        const char* what;
        Loop* loop;
        const char* name;
        QSize pixels;
    };
    const Case cases[] = {{"the sun", &sun, "01d", small},
                          {"rain, same size and frame", &rain, "10d", small},
                          {"the sun, larger", &sun, "01d", large},
                          {"rain, larger", &rain, "10d", large},
                          {"rain again", &rain, "10d", small}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage shown = one.frame(c.loop->key(c.pixels), frame, frame - c.loop->stride,
                                       [&](QImage& image) { renderInto(*c.loop->animation, frame, image); });
        EXPECT_EQ(shown, freshFrame(QString::fromLatin1(c.name), frame, c.pixels));
    }
    // A new KeptFrames of an animation shown before takes that one's kept frames.
    const qint64 rendered = KeptFrames::rendered();
    Loop next(QStringLiteral("10d"), 0.6);
    EXPECT_EQ(next.show(frame, small), freshFrame(QStringLiteral("10d"), frame, small));
    EXPECT_EQ(KeptFrames::rendered(), rendered);
}

TEST(KeptFrames, AFrameShownOnceIsRenderedAndNotKept) {
    KeptFrames::clear();
    Loop once(QStringLiteral("01d"), 0.6);
    const QSize pixels(104, 104);
    const KeptFrames::Key key{QString(), once.total(), pixels, 1};
    const qsizetype bytes = KeptFrames::keptBytes();
    const qint64 rendered = KeptFrames::rendered();
    for (int f : {3, 4, 3}) {
        const QImage shown =
            once.frames.frame(key, f, f - 1, [&](QImage& image) { renderInto(*once.animation, f, image); });
        EXPECT_EQ(shown, freshFrame(QStringLiteral("01d"), f, pixels)) << "frame " << f;
    }
    // The frame now shown is not rendered again for another paint.
    once.frames.frame(key, 3, 2, [&](QImage& image) { renderInto(*once.animation, 3, image); });
    EXPECT_EQ(KeptFrames::rendered(), rendered + 3);
    EXPECT_EQ(KeptFrames::keptBytes(), bytes);
}

TEST(KeptFrames, AFramePastTheBoundDropsNoSetItCannotMakeRoomWith) {
    KeptFrames::clear();
    // A set no view holds any more (the icon of the condition before, kept for its return).
    const QSize small(16, 16);
    {
        Loop before(QStringLiteral("10d"), 0.6);
        before.showLoop(small);
    }
    // A view's own frames at a large size fill the bound until a frame does not fit.
    Loop large(QStringLiteral("01d"), 0.6);
    qsizetype kept = KeptFrames::keptBytes();
    bool full = false;
    for (int f = 0; f < large.total() && !full; f += large.stride) {
        large.show(f, QSize(1200, 1200));
        full = KeptFrames::keptBytes() <= kept;
        kept = KeptFrames::keptBytes();
    }
    ASSERT_TRUE(full);
    EXPECT_LE(KeptFrames::keptBytes(), KeptFrames::kBytes);
    // Dropping the small set would not have made room for it: its frames are still kept.
    const qint64 rendered = KeptFrames::rendered();
    Loop back(QStringLiteral("10d"), 0.6);
    back.showLoop(small);
    EXPECT_EQ(KeptFrames::rendered(), rendered);
}

}  // namespace
