// One full repaint of the forecast table: ten translucent rounded cards with labels,
// temperature bars with gradients, icons and a dashed arc, over the night-sky backdrop.
// At 60 Hz a frame has 16 ms; one repaint must stay well inside it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "Platform/Foundation/Fonts.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/StackView.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/Window.h"
#include "Platform/UI/AnimationView.h"
#include "Screens/Forecast/Cells/SunRiseSetWindCell.h"
#include "Screens/Forecast/Cells/TemperatureRangesCell.h"

using namespace kestrova;

namespace {

// A card of the kind the forecast rows use: a day label, an icon, low and high labels and
// a range bar per row, plus a dashed sun arc on every other card.
class CardCell : public TableViewCell {
public:
    CardCell() {
        setBackgroundColor(Qt::transparent);
        setSelectionStyle(TableViewCellSelectionStyle::None);
        card = new View();
        contentView()->addSubview(card);
        card->pinToSuperview(10, 5, 10, 5);
        card->setBackgroundColor(QColor::fromRgbF(0.08f, 0.18f, 0.29f, 0.92f));
        card->setCornerRadius(18);
        card->setBorderWidth(1);
        card->setBorderColor(QColor::fromRgbF(1, 1, 1, 0.16f));
        card->setClipsToBounds(true);
        stack = new StackView();
        stack->setAxis(Axis::Vertical);
        stack->setSpacing(4);
        card->addSubview(stack);
        stack->pinToSuperview(16, 12, 16, 12);
        for (int i = 0; i < 4; ++i) {
            auto* row = new StackView();
            row->setSpacing(8);
            Anchors h;
            h.height = 38;
            row->setAnchors(h);
            auto* day = new Label(QStringLiteral("Wed"));
            day->setTextColor(Qt::white);
            day->setFont(appFont(15));
            Anchors w65;
            w65.width = 65;
            day->setAnchors(w65);
            auto* icon = new ImageView(Image::named(QStringLiteral("10d")));
            icon->setContentMode(ContentMode::ScaleAspectFit);
            Anchors w28;
            w28.width = 28;
            icon->setAnchors(w28);
            auto* low = new Label(QStringLiteral("12°"));
            low->setTextColor(QColor(255, 255, 255, 170));
            low->setFont(appFont(14));
            auto* bar = new View();
            bar->setBackgroundColor(QColor(255, 255, 255, 31));
            bar->setCornerRadius(4);
            auto gradient = std::make_shared<GradientLayer>();
            gradient->setColors({QColor(90, 200, 250), QColor(255, 204, 0), QColor(255, 149, 0)});
            gradient->setStartPoint({0, 0.5});
            gradient->setEndPoint({1, 0.5});
            gradient->setCornerRadius(4);
            gradient->setFrame(QRectF(20 + i * 10, 15, 120, 8));
            bar->addSublayer(gradient);
            auto* high = new Label(QStringLiteral("24°"));
            high->setTextColor(Qt::white);
            high->setFont(appFont(14));
            Anchors w32;
            w32.width = 32;
            low->setAnchors(w32);
            high->setAnchors(w32);
            for (View* v : {static_cast<View*>(day), static_cast<View*>(icon), static_cast<View*>(low), bar,
                            static_cast<View*>(high)})
                row->addArrangedSubview(v);
            stack->addArrangedSubview(row);
        }
        arc = std::make_shared<ShapeLayer>();
        arc->setFillColor(Qt::transparent);
        arc->setStrokeColor(Qt::white);
        arc->setLineWidth(1.5);
        arc->setLineJoin(LineJoin::Round);
        arc->setLineDashPattern({6, 3});
    }
    void setArc(bool on) {
        if (on) {
            QPainterPath p;
            p.addEllipse(QRectF(60, 20, 250, 140));
            arc->setPath(p);
            arc->setFrame(QRectF(0, 0, 370, 200));
            card->addSublayer(arc);
        } else {
            card->removeSublayer(arc);
        }
    }

private:
    View* card;
    StackView* stack;
    std::shared_ptr<ShapeLayer> arc;
};

struct Cards : TableViewDataSource, TableViewDelegate {
    int numberOfRowsInSection(TableView*, int) override { return 10; }
    TableViewCell* cellForRowAt(TableView* table, const IndexPath& ip) override {
        auto* cell = static_cast<CardCell*>(table->dequeueReusableCell("Card", ip));
        cell->setArc(ip.row % 2 == 0);
        return cell;
    }
    std::optional<qreal> heightForRowAt(TableView*, const IndexPath&) override { return 190; }
};

// The backdrop behind the table.
class NightSky : public View {
protected:
    void draw(QPainter& p, const QRectF& r) override {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor(8, 14, 38));
        g.setColorAt(1, QColor(28, 48, 92));
        p.fillRect(r, g);
    }
};

void BM_TableFullRepaint(benchmark::State& state) {
    const qreal dpr = state.range(0) / 10.0;
    // Phone height, or tall enough that all ten cards are on screen at once.
    const bool allTen = state.range(1) != 0;
    Window window;
    window.resize(Window::defaultWidth, allTen ? 10 * 190 : Window::defaultHeight);
    auto* sky = new NightSky();
    window.addSubview(sky);
    sky->setFrame(window.bounds());
    auto* table = new TableView();
    sky->addSubview(table);
    table->setFrame(sky->bounds());
    table->setSeparatorStyle(TableViewSeparatorStyle::None);
    table->registerClass<CardCell>("Card");
    Cards cards;
    table->setDataSource(&cards);
    table->setDelegate(&cards);
    window.show();
    table->reloadData();
    // Every card has a cell, so one repaint paints all ten.
    table->setContentOffset({0, 0});
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    int cells = 0;
    for (int r = 0; r < 10; ++r) cells += table->cellForRowAt({0, r}) != nullptr;

    QImage frame(window.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(dpr);
    for (auto _ : state) {
        window.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["cells"] = cells;
    if (!qEnvironmentVariableIsEmpty("KESTROVA_BENCH_PNG"))
        frame.save(qEnvironmentVariable("KESTROVA_BENCH_PNG"));
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
}
BENCHMARK(BM_TableFullRepaint)
    ->Args({10, 0})
    ->Args({20, 0})
    ->Args({10, 1})
    ->Args({20, 1})
    ->Unit(benchmark::kMillisecond);

// The temperature-ranges card configured for sixteen days and painted once, at 1x: what a
// reload of that row costs. Goal: under 2 ms.
void BM_RangesCardConfigureAndPaint(benchmark::State& state) {
    Window window;
    window.resize(Window::defaultWidth, 760);
    auto* cell = new TemperatureRangesCell;
    window.addSubview(cell);
    cell->setFrame(QRectF(0, 0, Window::defaultWidth, 760));
    window.show();
    QList<DailyWeather> days;
    for (int i = 0; i < 16; ++i) {
        DailyWeather d;
        d.dt = 1700000000 + i * 86400;
        d.tempMin = float(8 + i % 5);
        d.tempMax = float(20 + (i * 7) % 11);
        WeatherDetails w;
        w.icon = QStringLiteral("10d");
        w.description = QStringLiteral("light rain");
        d.weather = w;
        days.append(d);
    }
    QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        cell->configure(days);
        cell->layoutIfNeeded();
        for (View* row : cell->stack->arrangedSubviews()) row->layoutIfNeeded();
        window.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        // The rows of the last configuration go as they would between reloads.
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(cell->displayedDays.size());
}
BENCHMARK(BM_RangesCardConfigureAndPaint)->Unit(benchmark::kMillisecond);

// One animation frame of the sun and wind card: the turbine and the wind arrows step on
// and the card repaints, at the screen's scale (arg: device-pixel ratio × 10). Goal: under
// 1 ms a frame in Release.
void BM_WindAnimationsFrame(benchmark::State& state) {
    const qreal dpr = state.range(0) / 10.0;
    Window window;
    window.resize(Window::defaultWidth, 218);
    SunRiseSetWindCell* cell = SunRiseSetWindCell::prototype();
    cell->awakeFromNib();
    window.addSubview(cell);
    cell->setFrame(QRectF(0, 0, Window::defaultWidth, 218));
    window.show();
    SunRiseSetWindPresentation p;
    p.windSpeed = 5;
    p.windDirectionDegree = 200;
    p.sunrise = 20000LL * 86400 + 6 * 3600;
    p.sunset = 20000LL * 86400 + 18 * 3600;
    p.dt = 20000LL * 86400 + 14 * 3600;
    cell->presentation = p;
    cell->updateView();
    cell->windDirection->setAlpha(1);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    QImage frame(window.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(dpr);
    double f = 0;
    for (auto _ : state) {
        // Every frame is a new one for both animations, as at full speed.
        f += 1;
        cell->windTurbine->setCurrentFrame(std::fmod(f, cell->windTurbine->totalFrames()));
        cell->windDirection->setCurrentFrame(std::fmod(f, cell->windDirection->totalFrames()));
        window.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_WindAnimationsFrame)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerAppFonts();
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
