// One full repaint of the forecast table: ten translucent rounded cards with labels,
// temperature bars with gradients, icons and a dashed arc, over the night-sky backdrop.
// At 60 Hz a frame has 16 ms; one repaint must stay well inside it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <tuple>

#include "Platform/UI/AnimationView.h"
#include "Platform/UI/Fonts.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/StackView.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/Window.h"
#include "Screens/Forecast/Cells/SunRiseSetWindCell.h"
#include "Screens/Forecast/Cells/TemperatureRangesCell.h"
#include "Screens/Forecast/Cells/TimeTableViewCell.h"
#include "Screens/Forecast/Cells/WeatherTableViewCell.h"

using namespace kestrova;

namespace {

Anchors sized(std::optional<qreal> width, std::optional<qreal> height) {
    Anchors a;
    a.width = width;
    a.height = height;
    return a;
}

// A one-line label of the card, of a fixed width.
Label* label(const char* text, const QColor& color, qreal points, qreal width) {
    auto* l = new Label(QString::fromUtf8(text));
    l->setTextColor(color);
    l->setFont(appFont(points));
    l->setAnchors(sized(width, std::nullopt));
    return l;
}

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
            row->setAnchors(sized(std::nullopt, 38));
            Label* day = label("Wed", Qt::white, 15, 65);
            auto* icon = new ImageView(Image::named(QStringLiteral("10d")));
            icon->setContentMode(ContentMode::ScaleAspectFit);
            icon->setAnchors(sized(28, std::nullopt));
            Label* low = label("12°", QColor(255, 255, 255, 170), 14, 32);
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
            Label* high = label("24°", Qt::white, 14, 32);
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

// Lets the posted layout passes and repaints run, as the event loop would.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// An image to paint a frame into, at the device-pixel ratio.
QImage frameImage(const QSize& points, qreal dpr) {
    QImage frame(points * dpr, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(dpr);
    return frame;
}

// A woken cell alone at the top of the window, the window as tall as the cell, shown.
void showAlone(Window& window, TableViewCell* cell, int height) {
    window.resize(Window::defaultWidth, height);
    cell->awakeFromNib();
    window.addSubview(cell);
    cell->setFrame(QRectF(0, 0, Window::defaultWidth, height));
    window.show();
}

// The views a configuration replaced go, outside the timing, as they would between reloads.
void dropReplacedViews(benchmark::State& state) {
    state.PauseTiming();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    state.ResumeTiming();
}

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
    settle();
    int cells = 0;
    for (int r = 0; r < 10; ++r) cells += table->cellForRowAt({0, r}) != nullptr;

    QImage frame = frameImage(window.size(), dpr);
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
// reload of that row costs. Goal: under 2 ms. Arg 0: both; 1: configuring and laying out
// only; 2: painting the configured card only.
void BM_RangesCardConfigureAndPaint(benchmark::State& state) {
    const int mode = int(state.range(0));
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
    if (mode == 2) {
        cell->configure(days);
        settle();
    }
    for (auto _ : state) {
        if (mode != 2) {
            cell->configure(days);
            cell->layoutIfNeeded();
            for (View* row : cell->stack->arrangedSubviews()) row->layoutIfNeeded();
        }
        if (mode != 1) window.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        if (mode != 2) dropReplacedViews(state);
    }
    state.counters["rows"] = double(cell->displayedDays.size());
}
BENCHMARK(BM_RangesCardConfigureAndPaint)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One animation frame of the sun and wind card: the turbine and the wind arrows step on
// and the card repaints, at the screen's scale (arg: device-pixel ratio × 10). Goal: under
// 1 ms a frame in Release.
void BM_WindAnimationsFrame(benchmark::State& state) {
    const qreal dpr = state.range(0) / 10.0;
    Window window;
    SunRiseSetWindCell* cell = SunRiseSetWindCell::prototype();
    showAlone(window, cell, 218);
    SunRiseSetWindPresentation p;
    p.windSpeed = 5;
    p.windDirectionDegree = 200;
    p.sunrise = 20000LL * 86400 + 6 * 3600;
    p.sunset = 20000LL * 86400 + 18 * 3600;
    p.dt = 20000LL * 86400 + 14 * 3600;
    cell->presentation = p;
    cell->updateView();
    cell->windDirection->setAlpha(1);
    settle();
    QImage frame = frameImage(window.size(), dpr);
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

// The header card and both strips configured as the screen does at each dequeue and
// painted once at 1x: what a reload of the top of the screen costs. Goal: under 4 ms (one
// frame at 240 Hz).
void BM_HeaderAndStripsConfigureAndPaint(benchmark::State& state) {
    Window window;
    window.resize(Window::defaultWidth, 700);
    WeatherTableViewCell* header = WeatherTableViewCell::fromPrototype();
    TimeTableViewCell* hourly = TimeTableViewCell::fromPrototype();
    TimeTableViewCell* prayers = TimeTableViewCell::fromPrototype();
    qreal y = 0;
    for (TableViewCell* cell : {static_cast<TableViewCell*>(header), static_cast<TableViewCell*>(hourly),
                                static_cast<TableViewCell*>(prayers)}) {
        cell->awakeFromNib();
        window.addSubview(cell);
        const qreal h = cell == header ? 290 : cell->sizeThatFits(QSizeF(Window::defaultWidth, 0)).height();
        cell->setFrame(QRectF(0, y, Window::defaultWidth, h));
        y += h;
    }
    window.show();
    WeatherCellPresentation top;
    top.locationName = QStringLiteral("Riyadh");
    top.temp = 21.6f;
    top.tempMin = 12.4f;
    top.tempMax = 25.6f;
    top.description = QStringLiteral("few clouds");
    top.icon = QStringLiteral("02d");
    top.date = QStringLiteral("3:05 PM  \u2022  16 Dec 2026");
    top.feelsTemp = 19.5f;
    top.nextPrayer = QStringLiteral("Next prayer: Asr \u2022 3:12 PM");
    TimeTableCellPresentation hours;
    hours.title = QStringLiteral("24 Hourly Forecast");
    QList<TimeCollectionCellPresentation> hourItems;
    for (int i = 0; i < 24; ++i) {
        TimeCollectionCellPresentation item;
        item.time = QStringLiteral("%1 PM").arg(i % 12 + 1);
        item.icon = QStringLiteral("10d");
        item.temp = 20.0f + i % 7;
        hourItems.append(item);
    }
    hours.sections = hourItems;
    TimeTableCellPresentation times;
    times.title = QStringLiteral("Prayer Times  \u0627\u0644\u062B\u0644\u0627\u062B\u0627\u0621,05,1445\nMuslim World League");
    QList<TimeCollectionCellPresentation> prayerItems;
    for (const char* clock : {"05:12", "06:36", "11:48", "14:50", "17:02", "18:32"}) {
        TimeCollectionCellPresentation item;
        item.prayTime = QStringLiteral("Fajr");
        item.time = QString::fromLatin1(clock);
        item.icon = QStringLiteral("pray");
        prayerItems.append(item);
    }
    times.sections = prayerItems;
    QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        header->presenttaion = top;
        header->updateView();
        for (auto [strip, kind, record] : {std::tuple{hourly, TimeTableType::hourly, &hours},
                                           std::tuple{prayers, TimeTableType::prayer, &times}}) {
            strip->setCellType(kind);
            strip->setPresentation(*record);
            strip->collectionView->invalidateLayout();
            strip->layoutIfNeeded();
            strip->collectionView->ensureLayout();
        }
        header->layoutIfNeeded();
        window.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        dropReplacedViews(state);
    }
}
BENCHMARK(BM_HeaderAndStripsConfigureAndPaint)->Unit(benchmark::kMillisecond);

// One animation frame of the header's icon: the animation steps on and its holder
// repaints, at the screen's scale (arg: device-pixel ratio × 10). Goal: under 1 ms in Release.
void BM_HeaderIconFrame(benchmark::State& state) {
    const qreal dpr = state.range(0) / 10.0;
    Window window;
    WeatherTableViewCell* header = WeatherTableViewCell::fromPrototype();
    showAlone(window, header, 290);
    WeatherCellPresentation top;
    top.icon = QStringLiteral("10d");
    header->presenttaion = top;
    header->updateView();
    settle();
    View* holder = header->iconImageView;
    AnimationView* icon = header->weatherIcon;
    QImage frame = frameImage(holder->size(), dpr);
    double f = 0;
    for (auto _ : state) {
        f += 1;
        icon->setCurrentFrame(std::fmod(f, std::max(1, icon->totalFrames())));
        holder->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["frames"] = icon->totalFrames();
}
BENCHMARK(BM_HeaderIconFrame)->Arg(10)->Arg(20)->Arg(30)->Unit(benchmark::kMillisecond);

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
