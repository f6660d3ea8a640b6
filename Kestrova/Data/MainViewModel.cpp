/*
 * Produces one WeatherModel for a position in up to three attempts. getCurrentWeather packs
 * everything a refresh needs into a shared Refresh. runChain then sends the current-weather,
 * forecast, daily and prayer-times requests in that order, each from the previous one's
 * completion. If the chain fails with the configured key, it runs again with the retry key. If
 * that also fails, the on-device weather service is tried on a background queue. A model that
 * arrives is posted to the main thread into weather, and the caller's completion is called from
 * the attempt that ends the refresh.
 */
#include "Data/MainViewModel.h"

#include <QPointer>

#include "Config/ConfigVars.h"
#include "Config/ProductVariant.h"
#include "Data/CurrentWeather.h"
#include "Data/DailyWeather.h"
#include "Data/ElevationHelper.h"
#include "Data/HourlyWeather.h"
#include "Data/Logging.h"
#include "Data/PlaceTimeZone.h"
#include "Data/ServiceURLs.h"
#include "Data/WeatherKitHelper.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Weather/WeatherService.h"

namespace kestrova {

// What one refresh carries from step to step; nothing else outlives it.
struct MainViewModel::Refresh {
    Completion completion;
    CLLocation location;
    // Read once at the start, so the second attempt uses the key configured when the refresh
    // began.
    QString retryKeyPart;
    NetworkSettings settings;  // taken on the main thread when the refresh starts
    // Becomes null if the view model is destroyed. store then skips the write, but the completion
    // still runs.
    QPointer<MainViewModel> owner;
    // A copy, so the steps never reach through the view model for their requests.
    NetworkHelper webManager;
};

MainViewModel::MainViewModel(QObject* parent) : QObject(parent) {}

QString MainViewModel::retryKeyPart() {
    return ServiceURLs::retryKeyPart(
        Bundle::main().stringForInfoDictionaryKey(QStringLiteral("WeatherRetryKey")));
}

void MainViewModel::getCurrentWeather(const CLLocation& location, Completion completion) {
    // Runs on its own. Its result goes to ElevationHelper's state, not into the model.
    if (!prayerFirstLayout()) ElevationHelper::fetchElevation(location);

    auto refresh = std::make_shared<Refresh>();
    refresh->completion = std::move(completion);
    refresh->location = location;
    refresh->retryKeyPart = retryKeyPart();
    refresh->settings = NetworkSettings::current();
    refresh->owner = this;
    refresh->webManager = webManager;

    // One lookup per refresh: it advances the key rotation.
    const QString keyPart = ConfigVars::varForKey(QStringLiteral("WeatherID")).toString();
    // First attempt, with the configured key.
    runChain(refresh, keyPart,
             [refresh](bool success, std::optional<Error> error, std::optional<WeatherModel> model) {
                 onFirstAttempt(refresh, success, std::move(error), std::move(model));
             });
}

void MainViewModel::runChain(
    std::shared_ptr<Refresh> refresh, const QString& keyPart,
    std::function<void(bool, std::optional<Error>, std::optional<WeatherModel>)> done) {
    const NetworkHelper& net = refresh->webManager;
    const CLLocation& L = refresh->location;
    const NetworkSettings& S = refresh->settings;
    net.request(
        QString::fromLatin1(ServiceURLs::weatherEndpoint), L, keyPart, S,
        [refresh, keyPart, done](bool, std::optional<Error> error, std::optional<JSON> json) {
            if (!json) {
                done(false, std::move(error), std::nullopt);
                return;
            }
            // Shared by the later steps so each can fill its part. done receives a copy.
            auto model = std::make_shared<WeatherModel>();
            model->current = CurrentWeather(*json);
            // Only an offset the answer really carries names the place's zone.
            const std::optional<qint64> weatherOffset = (*json)["timezone"].int64Value();
            refresh->webManager.request(
                QString::fromLatin1(ServiceURLs::forecastEndpoint), refresh->location, keyPart,
                refresh->settings,
                [refresh, keyPart, done, model, weatherOffset](bool, std::optional<Error> error,
                                                               std::optional<JSON> json) {
                    if (!json) {
                        done(false, std::move(error), std::nullopt);
                        return;
                    }
                    // This one offset shifts both the hourly and the daily times. weatherOffset is
                    // kept apart for the zone.
                    const qint64 offset = model->current ? model->current->timeZoneOffset : 0;
                    model->hourly = HourlyWeather::listOf(*json, offset);
                    // Reported as a failure with the partial model attached. Each attempt's
                    // handler requires success, so the partial model is dropped and the next
                    // attempt runs.
                    if (model->hourly.isEmpty()) {
                        done(false, std::nullopt, *model);
                        return;
                    }
                    refresh->webManager.request(
                        QString::fromLatin1(ServiceURLs::dailyEndpoint), refresh->location, keyPart,
                        refresh->settings,
                        [refresh, done, model, offset, weatherOffset](bool, std::optional<Error> error,
                                                                      std::optional<JSON> json) {
                            if (!json) {
                                done(false, std::move(error), std::nullopt);
                                return;
                            }
                            model->daily = DailyWeather::listOf(*json, offset);
                            // Today's high and low come from the first daily entry.
                            if (!model->daily.isEmpty() && model->current) {
                                model->current->tempMax = model->daily.first().tempMax;
                                model->current->tempMin = model->daily.first().tempMin;
                            }
                            // The prayer step's error is ignored. Without prayer times, the chain
                            // still ends in success, just without them.
                            refresh->webManager.getPrayerTimes(
                                refresh->location, refresh->settings,
                                [done, model, weatherOffset](bool, std::optional<Error>,
                                                             std::optional<PrayerTimesModel> prayer) {
                                    model->prayerTimes = std::move(prayer);
                                    // resolve receives the prayer answer's zone (none when the
                                    // prayer request failed) and the weather answer's own offset.
                                    model->timeZone = PlaceTimeZone::resolve(
                                        model->prayerTimes ? model->prayerTimes->timeZone : std::nullopt,
                                        weatherOffset);
                                    done(true, std::nullopt, *model);
                                });
                        });
                });
        });
}

void MainViewModel::onFirstAttempt(std::shared_ptr<Refresh> refresh, bool success, std::optional<Error> error,
                                   std::optional<WeatherModel> model) {
    if (success && model) {
        qCDebug(lcNetwork).noquote() << "getCurrentWeather1";
        store(refresh, *model);
        refresh->completion(true, std::move(error), std::move(model));
        return;
    }
    // Second attempt: the same chain, with the retry key taken at the start.
    const QString retry = refresh->retryKeyPart;
    runChain(refresh, retry,
             [refresh](bool success, std::optional<Error> error, std::optional<WeatherModel> model) {
                 onSecondAttempt(refresh, success, std::move(error), std::move(model));
             });
}

void MainViewModel::onSecondAttempt(std::shared_ptr<Refresh> refresh, bool success,
                                    std::optional<Error> error, std::optional<WeatherModel> model) {
    qCDebug(lcNetwork).noquote() << "getCurrentWeather2";
    if (success && model) {
        store(refresh, *model);
        refresh->completion(true, std::move(error), std::move(model));
        return;
    }
    // Both web attempts failed, so the on-device service is tried.
    fetchWithWeatherKit(std::move(refresh));
}

void MainViewModel::fetchWithWeatherKit(std::shared_ptr<Refresh> refresh) {
    // On a background queue, so the completion is not called on the main thread from this path
    // either.
    dispatchGlobal([refresh] {
        if (!WeatherKit::WeatherService::isAvailable()) {
            // With no on-device service, the refresh ends with a failure, no error and no model.
            onThirdAttempt(refresh, false, std::nullopt, std::nullopt);
            return;
        }
        const WeatherKitHelper helper{WeatherKit::WeatherService()};
        helper.fetchWeather(refresh->location, [refresh](bool success, std::optional<Error> error,
                                                         std::optional<WeatherModel> model) {
            onThirdAttempt(refresh, success, std::move(error), std::move(model));
        });
    });
}

void MainViewModel::onThirdAttempt(const std::shared_ptr<Refresh>& refresh, bool success,
                                   std::optional<Error> error, std::optional<WeatherModel> model) {
    qCDebug(lcNetwork).noquote() << "getCurrentWeather3";
    // Any model is stored here, even when success is false.
    if (model) store(refresh, *model);
    refresh->completion(success, std::move(error), std::move(model));
}

void MainViewModel::store(const std::shared_ptr<Refresh>& refresh, const WeatherModel& model) {
    QPointer<MainViewModel> owner = refresh->owner;
    // Only the main thread writes weather. The guarded pointer is checked there, at the time of
    // the write.
    dispatchMain([owner, model] {
        if (owner) owner->weather = model;
    });
}

}  // namespace kestrova
