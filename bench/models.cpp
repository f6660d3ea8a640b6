// Mapping one refresh's forecast answers into the model: the 40-step 3-hour forecast and
// the 16-day daily forecast, from the response bodies and from already-parsed JSON.
#include <benchmark/benchmark.h>

#include <QFile>

#include "Data/WeatherModel.h"
#include "Platform/Foundation/JSON.h"

using namespace kestrova;

namespace {

QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(KESTROVA_FIXTURES_DIR "/models/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

WeatherModel mapForecasts(const JSON& forecast, const JSON& daily, qint64 offset) {
    WeatherModel model;
    for (const JSON& item : forecast["list"].arrayValue().value_or(QList<JSON>()))
        model.hourly.append(HourlyWeather(item, offset));
    for (const JSON& item : daily["list"].arrayValue().value_or(QList<JSON>()))
        model.daily.append(DailyWeather(item, offset));
    return model;
}

void BM_MapForecastsFromBodies(benchmark::State& state) {
    const QByteArray forecastBody = fixture("forecast_jakarta.json");
    const QByteArray dailyBody = fixture("daily_toronto.json");
    if (forecastBody.isEmpty() || dailyBody.isEmpty()) {
        state.SkipWithError("fixtures not found");
        return;
    }
    for (auto _ : state) {
        WeatherModel model = mapForecasts(JSON::parse(forecastBody), JSON::parse(dailyBody), 25200);
        benchmark::DoNotOptimize(model);
    }
}
BENCHMARK(BM_MapForecastsFromBodies)->Unit(benchmark::kMicrosecond);

void BM_MapForecastsFromJSON(benchmark::State& state) {
    const JSON forecast = JSON::parse(fixture("forecast_jakarta.json"));
    const JSON daily = JSON::parse(fixture("daily_toronto.json"));
    if (forecast.isNull() || daily.isNull()) {
        state.SkipWithError("fixtures not found");
        return;
    }
    for (auto _ : state) {
        WeatherModel model = mapForecasts(forecast, daily, 25200);
        if (model.hourly.size() != 40 || model.daily.size() != 16) state.SkipWithError("unexpected model");
        benchmark::DoNotOptimize(model);
    }
}
BENCHMARK(BM_MapForecastsFromJSON)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
