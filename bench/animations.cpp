// Drawing the weather pictures: one animation frame at the header's size, and one still at
// a strip item's size. At 60 frames a second a frame has 16 ms; these should stay far below.
#include <benchmark/benchmark.h>
#include <rlottie.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <memory>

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
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
