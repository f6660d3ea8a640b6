// One body read as every service answer, mapped into the models as a refresh does, on into
// the forecast table's rows and into the cells that show them (configured and laid out at the
// phone width as the table sizes them). Nothing may crash, hang or trip a sanitizer, whatever
// the body, and no row holds more days or hours than the service can give.
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "Data/PlaceTimeZone.h"
#include "Data/WeatherModel.h"
#include "FuzzChecks.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/JSON.h"
#include "Screens/Forecast/Cells/DailyTableViewCell.h"
#include "Screens/Forecast/Cells/DailyWeatherTableViewCell.h"
#include "Screens/Forecast/Cells/SunRiseSetWindCell.h"
#include "Screens/Forecast/Cells/TemperatureRangesCell.h"
#include "Screens/Forecast/Cells/TimeTableViewCell.h"
#include "Screens/Forecast/Cells/WeatherTableViewCell.h"
#include "Screens/Forecast/MainViewControllerPresentation.h"

namespace kestrova::fuzz {

namespace {

// The cells are made once and reused, as table cells are. They are never destroyed: the
// application object goes before the program's static objects do.
struct Cells {
    std::unique_ptr<WeatherTableViewCell> header{WeatherTableViewCell::fromPrototype()};
    std::unique_ptr<TimeTableViewCell> strip{TimeTableViewCell::fromPrototype()};
    std::unique_ptr<SunRiseSetWindCell> sunWind{SunRiseSetWindCell::prototype()};
    std::unique_ptr<TemperatureRangesCell> ranges{new TemperatureRangesCell};
    std::unique_ptr<DailyTableViewCell> day{DailyTableViewCell::fromPrototype()};
    std::unique_ptr<DailyWeatherTableViewCell> section{DailyWeatherTableViewCell::fromNib()};
};

// Sized as the table sizes its rows: the height the cell fits at the width (its anchored
// height, else the row's usual one), then laid out at that size, also when the size stayed.
void layOut(View* cell, int usualHeight) {
    constexpr int width = 390;
    qreal fit = cell->sizeThatFits(QSizeF(width, 0)).height();
    if (fit <= 0) fit = cell->fittingHeight(width);
    const QSize size(width, fit > 0 ? std::min(int(std::ceil(fit)), 4000) : usualHeight);
    if (cell->size() == size) {
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
    } else {
        cell->setFrameWithoutAnimation(QRectF(QPointF(0, 0), QSizeF(size)));
    }
}

// Painting is what costs (text shaping above all): the fuzzer paints the cells for about one
// input in 32, picked by the input's bytes so that an input paints on every run of it; the
// replay of the committed inputs paints them all.
void paint(const std::array<View*, 6>& shown) {
    static QImage canvas(390, 600, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    for (View* cell : shown)
        if (cell) cell->render(&painter);
}

// The body as every answer, mapped into the model as the refresh maps its answers.
WeatherModel mapAnswers(const JSON& json) {
    WeatherModel model;
    model.current = CurrentWeather(json);
    const qint64 offset = model.current->timeZoneOffset;
    model.hourly = HourlyWeather::listOf(json, offset);
    model.daily = DailyWeather::listOf(json, offset);
    if (!model.daily.isEmpty()) {
        model.current->tempMax = model.daily.first().tempMax;
        model.current->tempMin = model.daily.first().tempMin;
    }
    model.prayerTimes = PrayerTimesModel(std::optional<JSON>(json["data"]));
    model.timeZone = PlaceTimeZone::resolve(model.prayerTimes->timeZone, json["timezone"].int64Value());
    return model;
}

// The forecast rows of one order, and what is wrong with them: no row may hold more days or
// hours than the service gives.
QString buildRows(MainViewControllerPresentation& presentation, const WeatherModel& model,
                  const PollutionModel& pollution, bool prayerFirst) {
    Clock::setForTesting(Date{1797400000});
    presentation.update(model, {}, prayerFirst);
    presentation.updatePollution(pollution);
    for (const PresentationRow& row : presentation.rows) {
        if (const auto* strip = row.as<TimeTableCellPresentation>()) {
            if (strip->sections && strip->sections->size() > 24) return QStringLiteral("a strip of more than 24 items");
        } else if (const auto* ranges = row.as<TemperatureRangesPresentation>()) {
            if (ranges->days.size() > DailyWeather::maxDays)
                return QStringLiteral("a ranges card of more days than the service gives");
        }
    }
    return {};
}

}  // namespace

QString checkWeatherRows(const QByteArray& bytes) {
    const JSON json = JSON::parse(bytes);
    const WeatherModel model = mapAnswers(json);
    const PollutionModel pollution(json);
    for (bool prayerFirst : {false, true}) {
        MainViewControllerPresentation presentation;
        if (QString failure = buildRows(presentation, model, pollution, prayerFirst); !failure.isEmpty())
            return failure;
    }
    return {};
}

namespace {

QString checkAnswersInCells(const QByteArray& bytes, bool painted) {
    static Cells& cells = *new Cells;
    const JSON json = JSON::parse(bytes);
    const WeatherModel model = mapAnswers(json);
    const PollutionModel pollution(json);

    for (bool prayerFirst : {false, true}) {
        MainViewControllerPresentation presentation;
        if (QString failure = buildRows(presentation, model, pollution, prayerFirst); !failure.isEmpty())
            return failure;
        // Both orders make their rows; the cells show the rows of one (they are the same rows).
        if (prayerFirst) continue;
        // The last row of each kind stays in its cell, as the one cell of each kind shows it.
        std::array<View*, 6> shown{};
        for (const PresentationRow& row : presentation.rows) {
            if (const auto* header = row.as<WeatherCellPresentation>()) {
                cells.header->presenttaion = *header;
                cells.header->updateView();
                layOut(cells.header.get(), 300);
                shown[0] = cells.header.get();
            } else if (const auto* strip = row.as<TimeTableCellPresentation>()) {
                cells.strip->setPresentation(*strip);
                layOut(cells.strip.get(), 160);
                shown[1] = cells.strip.get();
            } else if (const auto* sun = row.as<SunRiseSetWindPresentation>()) {
                cells.sunWind->presentation = *sun;
                cells.sunWind->updateView();
                layOut(cells.sunWind.get(), 220);
                shown[2] = cells.sunWind.get();
            } else if (const auto* ranges = row.as<TemperatureRangesPresentation>()) {
                cells.ranges->configure(ranges->days);
                layOut(cells.ranges.get(), 400);
                shown[3] = cells.ranges.get();
            } else if (const auto* day = row.as<TimeCollectionCellPresentation>()) {
                cells.day->presentation = *day;
                cells.day->configure();
                layOut(cells.day.get(), 60);
                shown[4] = cells.day.get();
            } else if (const auto* section = row.as<DailyWeatherTableViewCellPresentation>()) {
                cells.section->presenter = *section;
                cells.section->configure();
                layOut(cells.section.get(), 200);
                shown[5] = cells.section.get();
            }
        }
        if (painted) paint(shown);
    }
    // What the event loop does before the next answer: the views the cells let go of (the
    // header's old animation, the card's old rows) are deleted and the layouts asked for run.
    // Left waiting, they piled up with every input, and the fuzzer's leak check scanned the
    // growing heap after each one.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return {};
}

}  // namespace

QString checkWeatherAnswers(const QByteArray& bytes) {
    return checkAnswersInCells(bytes, qHash(bytes, 0) % 32 == 0);
}

QString checkWeatherAnswersPainted(const QByteArray& bytes) { return checkAnswersInCells(bytes, true); }

}  // namespace kestrova::fuzz
