// Drawing the weather pictures: one animation frame at the header's size, and one still at
// a strip item's size. At 60 frames a second a frame has 16 ms; these should stay far below.
// And a step of the header's animation on screen: a new frame painted over what lies under
// it, against the same rect painted with the views under it (what every frame cost before).
#include <benchmark/benchmark.h>
#include <rlottie.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QElapsedTimer>
#include <QWindow>
#include <memory>

#include "Platform/UI/AnimationView.h"
#include "Platform/UI/KeptFrames.h"
#include "Platform/UI/Layer.h"
#include "Platform/UI/View.h"

namespace {

QByteArray resource(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const char* const kAnimations[] = {"01d", "10d", "11n", "13d", "mill2", "arrows"};

// Header icon: about 150 points square on a two-pixels-a-point screen.
void BM_AnimationFrame(benchmark::State& state) {
    const char* name = kAnimations[state.range(0)];
    auto a = rlottie::Animation::loadFromData(
        resource(QString(":/animations/%1.json").arg(name)).toStdString(), std::string("bench-") + name, "");
    if (!a) {
        state.SkipWithError("animation did not load");
        return;
    }
    const int size = 300;
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    rlottie::Surface surface(reinterpret_cast<uint32_t*>(img.bits()), size, size, size_t(img.bytesPerLine()));
    size_t frame = 0;
    for (auto _ : state) {
        a->renderSync(frame, surface);
        frame = (frame + 7) % a->totalFrame();
        benchmark::DoNotOptimize(img.constBits());
    }
    state.SetLabel(name);
}
BENCHMARK(BM_AnimationFrame)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// The header's icon as the forecast shows it (104 points square) at one and two pixels a
// point; the CPU time is the whole process's, rlottie's render threads included.
void BM_HeaderIconFrame(benchmark::State& state) {
    auto a = rlottie::Animation::loadFromData(resource(":/animations/01d.json").toStdString(), "bench-header", "");
    const int size = 104 * int(state.range(0));
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    rlottie::Surface surface(reinterpret_cast<uint32_t*>(img.bits()), size, size, size_t(img.bytesPerLine()));
    size_t frame = 0;
    for (auto _ : state) {
        img.fill(Qt::transparent);
        a->renderSync(frame, surface);
        frame = (frame + 1) % a->totalFrame();
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_HeaderIconFrame)->Arg(1)->Arg(2)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

// One step of the header's animation in a window like the forecast's (a gradient, a rounded
// translucent card, the icon in a holder on it), painted and flushed to the window's
// backing store. Arg 0: the frame over the saved backdrop (a step now); 1: the same rect
// painted with every view under it (as each step was painted before).
void BM_AnimationStep(benchmark::State& state) {
    const bool withViewsUnder = state.range(0) == 1;
    kestrova::View window;
    window.resize(390, 400);
    auto gradient = std::make_shared<kestrova::GradientLayer>();
    gradient->setColors({QColor(20, 40, 120), QColor(200, 120, 60)});
    gradient->setFrame(QRectF(0, 0, 390, 400));
    window.addSublayer(gradient);
    auto* card = new kestrova::View;
    window.addSubview(card);
    card->setFrame(QRectF(12, 12, 366, 260));
    card->setBackgroundColor(QColor::fromRgbF(1, 1, 1, 0.18f));
    card->setCornerRadius(16);
    auto* holder = new kestrova::View;
    card->addSubview(holder);
    holder->setFrame(QRectF(224, 44, 124, 104));
    auto* icon = new kestrova::AnimationView(QStringLiteral("01d"));
    holder->addSubview(icon);
    icon->setFrame(holder->bounds());
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!window.windowHandle() || !window.windowHandle()->isExposed()) {
        state.SkipWithError("window not exposed");
        return;
    }
    QCoreApplication::processEvents();
    kestrova::AnimationView::setPaintsOverBackdrops(!withViewsUnder);
    int frame = 0;
    for (auto _ : state) {
        frame = (frame + 1) % icon->totalFrames();
        icon->setCurrentFrame(frame);
        icon->repaint();
    }
    kestrova::AnimationView::setPaintsOverBackdrops(true);
}
BENCHMARK(BM_AnimationStep)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

// One frame of the header's repeating icon (104 points square at Arg 0 pixels a point) drawn
// as a paint draws it: Arg 1 = 0, rendered by rlottie (a view that keeps nothing, as each
// step was before); 1, unpacked from the kept frames. The same frames, on the view's grid.
void BM_HeaderIconShownFrame(benchmark::State& state) {
    const int scale = int(state.range(0));
    const bool kept = state.range(1) == 1;
    kestrova::AnimationView::clearCache();
    kestrova::AnimationView looping(QStringLiteral("01d"));
    looping.setLoopMode(kestrova::LottieLoopMode::Loop);
    looping.setAnimationSpeed(0.6);
    kestrova::AnimationView once(QStringLiteral("01d"));
    kestrova::AnimationView& view = kept ? looping : once;
    const int stride = looping.frameStride(), total = looping.totalFrames();
    const QSize pixels(104 * scale, 104 * scale);
    for (int f = 0; kept && f < total; f += stride) {
        looping.setCurrentFrame(f);
        looping.renderCurrentFrame(pixels);
    }
    QImage target(pixels, QImage::Format_ARGB32_Premultiplied);
    target.fill(QColor(40, 80, 160));
    const qint64 rendered = kestrova::KeptFrames::rendered();
    int frame = 0;
    for (auto _ : state) {
        frame = (frame + stride) % (total - (total - 1) % stride);
        view.setCurrentFrame(frame);
        const QImage image = view.renderCurrentFrame(pixels);
        QPainter p(&target);
        p.drawImage(0, 0, image);
        p.end();
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["renders"] = double(kestrova::KeptFrames::rendered() - rendered);
    state.SetLabel(kept ? "kept" : "rendered");
}
BENCHMARK(BM_HeaderIconShownFrame)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// Keeping a whole loop of the screen's three animations at two pixels a point, as their
// first loop does (each frame rendered once and packed), and the bytes kept.
void BM_KeepScreenLoops(benchmark::State& state) {
    struct Shown {
        const char* name;
        int points;
        double speed;
    };
    const Shown shown[] = {{"01d", 104, 0.6}, {"mill2", 84, 0.14}, {"arrows", 56, 0.5}};
    qsizetype bytes = 0;
    for (auto _ : state) {
        kestrova::AnimationView::clearCache();
        for (const Shown& s : shown) {
            kestrova::AnimationView v{QString::fromLatin1(s.name)};
            v.setLoopMode(kestrova::LottieLoopMode::Loop);
            v.setAnimationSpeed(s.speed);
            for (int f = 0; f < v.totalFrames(); f += v.frameStride()) {
                v.setCurrentFrame(f);
                v.renderCurrentFrame(QSize(s.points * 2, s.points * 2));
            }
            if (&s == &shown[2]) bytes = kestrova::KeptFrames::keptBytes();
        }
    }
    state.counters["kept_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_KeepScreenLoops)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// Strip and ranges-card icon: 28 points at two pixels a point, parsed once, drawn each time.
void BM_StillImage(benchmark::State& state) {
    QSvgRenderer renderer(resource(":/images/10d.svg"));
    QImage img(56, 56, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        img.fill(Qt::transparent);
        QPainter p(&img);
        renderer.render(&p);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_StillImage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
