#include "Config/ConfigVars.h"

#include <QRandomGenerator>
#include <atomic>

#include "Config/Logging.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/URLQueryItem.h"
#include "Platform/Foundation/UserDefaults.h"

namespace kestrova {

namespace {

// Counts the first "WeatherID" lookups of the process; from 3 on the key rotates.
std::atomic<int> rotationCounter{1};

// Percent of rotated lookups that read "WeatherID2".
constexpr quint32 kSecondKeyShare = 61;

bool isIdentifierKey(const QString& key) {
    return key == QLatin1String("AppStoreID") || key == QLatin1String("AnalyticsKey") ||
           key == QLatin1String("AdMobIDBanner") || key == QLatin1String("AdmobRewarded");
}

// An info-dictionary value; an empty placeholder counts as absent.
QVariant infoValue(const QString& key) {
    const QVariant value = Bundle::main().objectForInfoDictionaryKey(key);
    if (!value.isValid() || (value.typeId() == QMetaType::QString && value.toString().isEmpty())) return {};
    return value;
}

// Test, increment and read in one step: true while the counter was still at most 2.
bool takeFixedWeatherLookup() {
    int seen = rotationCounter.load();
    while (seen <= 2) {
        if (rotationCounter.compare_exchange_weak(seen, seen + 1)) return true;
    }
    return false;
}

QString weatherKeyPart(const QString& infoKey) {
    const QVariant id = infoValue(infoKey);
    // A missing id is written the way the platform prints a missing object; the service
    // then refuses the request and the fetch chain falls back.
    // The id and the language go in as query values, so nothing inside them adds a query
    // item or a fragment.
    const URLQueryItem appID = id.isValid()
                                   ? URLQueryItem{QStringLiteral("APPID"), id.toString()}
                                   : URLQueryItem{QStringLiteral("APPID"), QStringLiteral("(null)"), true};
    return percentEncodedQuery(
        {appID, {QStringLiteral("lang"), Bundle::main().localizedString(QStringLiteral("Lang"), QString())}});
}

}  // namespace

QVariant ConfigVars::varForKey(const QString& key) {
    qCDebug(lcConfig).noquote() << "STR" << key;
    if (isIdentifierKey(key)) return infoValue(key);
    if (key == QLatin1String("WeatherID")) {
        if (takeFixedWeatherLookup()) {
            qCDebug(lcConfig).noquote() << "getWID";
            return weatherKeyPart(QStringLiteral("WeatherID"));
        }
        if (QRandomGenerator::global()->generate() % 100 < kSecondKeyShare) {
            qCDebug(lcConfig).noquote() << "getWID2";
            return weatherKeyPart(QStringLiteral("WeatherID2"));
        }
        qCDebug(lcConfig).noquote() << "getWID.0";
        return weatherKeyPart(QStringLiteral("WeatherID"));
    }
    if (key == QLatin1String("WeatherID2") || key == QLatin1String("WeatherID3")) return weatherKeyPart(key);
    return Bundle::main().localizedString(key, QString());
}

void ConfigVars::saveValueForKey(const QVariant& value, const QString& key) {
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setObject(value, key);
    defaults.synchronize();
}

QVariant ConfigVars::getValueForKey(const QString& key) { return UserDefaults::standard().object(key); }

ConfigVars& ConfigVars::shared() {
    static ConfigVars instance;
    return instance;
}

void ConfigVars::resetRotationForTesting() { rotationCounter.store(1); }

}  // namespace kestrova
