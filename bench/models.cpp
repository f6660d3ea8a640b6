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

// As the refresh does it.
WeatherModel mapForecasts(const JSON& forecast, const JSON& daily, qint64 offset) {
    WeatherModel model;
    model.hourly = HourlyWeather::listOf(forecast, offset);
    model.daily = DailyWeather::listOf(daily, offset);
    return model;
}

// A daily answer of 50 000 days of a few bytes each (1.5 MB, under the answer limit).
QByteArray manyCompactDays() {
    QByteArray body = R"({"cod":"200","cnt":50000,"list":[)";
    for (int i = 0; i < 50000; ++i) body += (i ? "," : "") + QByteArray(R"({"temp":{"min":1,"max":9}})");
    return body + "]}";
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

// The answer read and mapped: reading the body is the whole cost; the model keeps 16 days.
void BM_MapManyCompactDaysFromBody(benchmark::State& state) {
    const QByteArray forecastBody = fixture("forecast_jakarta.json");
    const QByteArray dailyBody = manyCompactDays();
    for (auto _ : state) {
        WeatherModel model = mapForecasts(JSON::parse(forecastBody), JSON::parse(dailyBody), 25200);
        if (model.daily.size() != 16) state.SkipWithError("unexpected model");
        benchmark::DoNotOptimize(model);
    }
}
BENCHMARK(BM_MapManyCompactDaysFromBody)->Unit(benchmark::kMillisecond);

void BM_MapManyCompactDaysFromJSON(benchmark::State& state) {
    const JSON forecast = JSON::parse(fixture("forecast_jakarta.json"));
    const JSON daily = JSON::parse(manyCompactDays());
    for (auto _ : state) {
        WeatherModel model = mapForecasts(forecast, daily, 25200);
        if (model.daily.size() != 16) state.SkipWithError("unexpected model");
        benchmark::DoNotOptimize(model);
    }
}
BENCHMARK(BM_MapManyCompactDaysFromJSON)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
