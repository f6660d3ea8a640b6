// libFuzzer target: one body read as every service answer, mapped into the models, on into
// the forecast table's rows and the row cards' texts. Nothing may crash, hang or trip a
// sanitizer, whatever the body.
#include <QByteArray>
#include <QCoreApplication>

#include "Data/CurrentWeather.h"
#include "Data/DailyWeather.h"
#include "Data/HourlyWeather.h"
#include "Data/PollutionModel.h"
#include "Data/PrayerTimesModel.h"
#include "Data/WeatherModel.h"
#include "Platform/Foundation/JSON.h"
#include "Screens/Forecast/Cells/PlaceholderRowCell.h"
#include "Screens/Forecast/MainViewControllerPresentation.h"

using namespace kestrova;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_weather_answers";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    const JSON json = JSON::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

    WeatherModel model;
    model.current = CurrentWeather(json);
    const qint64 offset = model.current->timeZoneOffset;
    for (const JSON& item : json["list"].arrayValue().value_or(QList<JSON>())) {
        model.hourly.append(HourlyWeather(std::optional<JSON>(item), offset));
        model.daily.append(DailyWeather(std::optional<JSON>(item), offset));
    }
    model.prayerTimes = PrayerTimesModel(std::optional<JSON>(json["data"]));
    const PollutionModel pollution(json);

    for (bool prayerFirst : {false, true}) {
        MainViewControllerPresentation presentation;
        presentation.now = [] { return Date{1797400000}; };
        presentation.update(model, {}, prayerFirst);
        presentation.updatePollution(pollution);
        for (const PresentationRow& row : presentation.rows) (void)PlaceholderRowCell::mainText(row);
    }
    return 0;
}
