// The location provider's older request chain, used only by the legacy screen. It lives
// here, beside the records it fills, so that the core layer does not depend on them.
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

#include "Config/ConfigVars.h"
#include "Data/WebManager.h"
#include "Legacy/Logging.h"
#include "Legacy/WXAnswers.h"
#include "Legacy/WXCondition.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/JSON.h"
#include "Platform/Foundation/URLQueryItem.h"
#include "Platform/Foundation/URLSession.h"

namespace kestrova {

namespace {

const QString defaultWeatherBase = QStringLiteral("https://api.openweathermap.org");

// A forecast of twelve steps is a few kilobytes; a body far beyond that is not read.
constexpr qsizetype maxBodyBytes = 2 * 1024 * 1024;

QString weatherBase() {
    QString base = Bundle::main().stringForInfoDictionaryKey(QStringLiteral("WeatherBaseURL")).trimmed();
    if (base.isEmpty()) base = defaultWeatherBase;
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base;
}

// The URL for the console: the application key's value is left out whole, and so is any
// fragment (a key is sent percent-encoded, so no part of it can stand outside its item).
QString consoleText(const QUrl& url) {
    QUrl shown = url;
    shown.setFragment(QString());
    QUrlQuery query(url);
    QUrlQuery safe;
    for (const auto& item : query.queryItems(QUrl::FullyEncoded)) {
        const bool key = item.first.compare(QLatin1String("APPID"), Qt::CaseInsensitive) == 0;
        safe.addQueryItem(item.first, key ? QStringLiteral("hidden") : item.second);
    }
    shown.setQuery(safe);
    return shown.toString();
}

}  // namespace

void WebManager::getWCondition() { sendLegacyRequest(LegacyRequest::Current); }

void WebManager::getHourlyCondition() { sendLegacyRequest(LegacyRequest::Hourly); }

void WebManager::getDailyCondition() { sendLegacyRequest(LegacyRequest::Daily); }

void WebManager::getOneCallCondition() { sendLegacyRequest(LegacyRequest::OneCall); }

void WebManager::sendLegacyRequest(LegacyRequest request) {
    // A request still running on the previous session goes on.
    urlSession = std::shared_ptr<URLSession>(URLSession::makeDefaultSession());

    const CLLocationCoordinate2D c = location ? location->coordinate() : CLLocationCoordinate2D{};
    // Asked anew for each step: the lookup may rotate the application key.
    const QString keyPart = ConfigVars::varForKey(QStringLiteral("WeatherID")).toString();

    // Coordinates with six decimals.
    QList<URLQueryItem> items{{QStringLiteral("lat"), QString::asprintf("%f", c.latitude)},
                              {QStringLiteral("lon"), QString::asprintf("%f", c.longitude)},
                              {QStringLiteral("units"), QStringLiteral("Metric")}};
    QString path;
    switch (request) {
        case LegacyRequest::Current:
            path = QStringLiteral("/data/2.5/weather");
            break;
        case LegacyRequest::Hourly:
            path = QStringLiteral("/data/2.5/forecast");
            items.append({QStringLiteral("cnt"), QStringLiteral("12")});
            break;
        case LegacyRequest::Daily:
            path = QStringLiteral("/data/2.5/forecast/daily");
            items.append({QStringLiteral("cnt"), QStringLiteral("7")});
            break;
        case LegacyRequest::OneCall:
            path = QStringLiteral("/data/2.5/onecall");
            break;
    }
    const QString text =
        weatherBase() + path + QLatin1Char('?') + percentEncodedQuery(items) + QLatin1Char('&') + keyPart;
    const QUrl url(text, QUrl::StrictMode);
    qCDebug(lcLegacy).noquote() << "fetch url" << consoleText(url);

    QPointer<WebManager> self(this);
    urlSession->dataTask(URLRequest(url), [self, request](std::optional<QByteArray> data,
                                                          std::optional<HTTPURLResponse>,
                                                          std::optional<URLError> error) {
        // On the session's thread: parse here, touch nothing of the provider.
        if (error || !data || data->size() > maxBodyBytes) return;
        const JSON body = JSON::parse(*data);
        if (!body.isObject()) return;
        std::shared_ptr<WXCondition> record;
        QList<std::shared_ptr<WXCondition>> list;
        switch (request) {
            case LegacyRequest::Current:
                record = WXAnswers::currentCondition(body);
                break;
            case LegacyRequest::Hourly:
                list = WXAnswers::hourlyConditions(body);
                break;
            case LegacyRequest::Daily:
                list = WXAnswers::dailyConditions(body);
                break;
            case LegacyRequest::OneCall:
                record = WXAnswers::oneCallCondition(body);
                break;
        }
        dispatchMain([self, request, record = std::move(record), list = std::move(list)] {
            if (!self) return;
            switch (request) {
                case LegacyRequest::Current:
                    self->condition = record;
                    if (WebManagerDelegate* d = self->delegate()) d->updateWConditionWithNewCondition(record);
                    if (self) self->getHourlyCondition();
                    break;
                case LegacyRequest::Hourly:
                    self->hourly = WXCondition::toVariantList(list);
                    if (WebManagerDelegate* d = self->delegate()) d->updateHConditionWithNewCondition(QVariantList(self->hourly));
                    if (self) self->getDailyCondition();
                    break;
                case LegacyRequest::Daily:
                    self->daily = WXCondition::toVariantList(list);
                    if (WebManagerDelegate* d = self->delegate()) d->updateDConditionWithNewCondition(QVariantList(self->daily));
                    break;
                case LegacyRequest::OneCall:
                    self->condition = record;
                    if (WebManagerDelegate* d = self->delegate()) d->updateOneCallWeather(record);
                    break;
            }
        });
    });
}

}  // namespace kestrova
