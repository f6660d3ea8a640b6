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
