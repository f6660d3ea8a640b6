#pragma once

#include <gtest/gtest.h>

#include <QGeoPositionInfo>
#include <QMutex>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrlQuery>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "Config/ConfigVars.h"
#include "Data/WebManager.h"
#include "Legacy/WXCondition.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/DateTime.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/URLSession.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Location/LocationPlatform.h"
#include "Platform/Location/SimulatedPositionSource.h"
#include "Platform/UI/Application.h"
#include "SampleServices.h"

namespace kestrova::testing {

// Keys that name no account; none may ever show in a console line.
inline const QString legacyKey = QStringLiteral("legacyfakekey0123456789abcdef0123");
inline const QString legacyKey2 = QStringLiteral("legacyfakekey2bcdef0123456789abcd");

// Every console line of the test program.
class LegacyConsole {
public:
    static void install();
    static QStringList lines();
    static void clear();
};

inline bool waitFor(const std::function<bool()>& condition, int milliseconds = 15000) {
    return QTest::qWaitFor(condition, milliseconds);
}

// Waits for the condition, then a little longer, so that a call that must not come has
// its chance to show up.
inline void settle(const std::function<bool()>& condition, int milliseconds = 15000) {
    (void)QTest::qWaitFor(condition, milliseconds);
    QTest::qWait(300);
}

inline QUrlQuery queryOf(const QString& target) { return QUrlQuery(target.section(QLatin1Char('?'), 1)); }

inline QGeoPositionInfo fixAt(double latitude, double longitude) {
    return QGeoPositionInfo(QGeoCoordinate(latitude, longitude), QDateTime::currentDateTimeUtc());
}

// Records the provider's callbacks in order (and whether each came on the main thread)
// with the records they carried.
class RecordingDelegate : public QObject, public WebManagerDelegate {
public:
    QStringList calls;
    bool allOnMainThread = true;
    std::shared_ptr<WXCondition> current;
    QList<std::shared_ptr<WXCondition>> hourly;
    QList<std::shared_ptr<WXCondition>> daily;
    std::shared_ptr<WXCondition> oneCall;

    void updateWConditionWithNewCondition(const std::shared_ptr<WXCondition>& c) override {
        note("W");
        current = c;
    }
    void updateHConditionWithNewCondition(const QVariantList& list) override {
        note("H");
        hourly = WXCondition::fromVariantList(list);
    }
    void updateDConditionWithNewCondition(const QVariantList& list) override {
        note("D");
        daily = WXCondition::fromVariantList(list);
    }
    void updateOneCallWeather(const std::shared_ptr<WXCondition>& c) override {
        note("OneCall");
        oneCall = c;
    }
    void locationNotAvailable() override { note("locationNotAvailable"); }
    void locationUpdated() override { note("locationUpdated"); }

private:
    void note(const char* name) {
        calls << QString::fromLatin1(name);
        if (QThread::currentThread() != qApp->thread()) allOnMainThread = false;
    }
};

// The sample services on 127.0.0.1, private defaults, an info dictionary pointing the
// weather service there with fake keys, and a fresh key rotation.
class LegacyTest : public ::testing::Test {
protected:
    void SetUp() override {
        LegacyConsole::install();
        LegacyConsole::clear();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(services.start());
        info = {{QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.kestrova.weather")},
                {QStringLiteral("WeatherBaseURL"), services.baseURL()},
                {QStringLiteral("PrayerBaseURL"), services.baseURL()},
                {QStringLiteral("PlacesBaseURL"), services.baseURL()},
                {QStringLiteral("ElevationBaseURL"), services.baseURL()},
                {QStringLiteral("WeatherID"), legacyKey},
                {QStringLiteral("WeatherID2"), legacyKey2},
                {QStringLiteral("WeatherID3"), legacyKey2},
                {QStringLiteral("PlacesKey"), QStringLiteral("legacy-places-key")},
                {QStringLiteral("AdMobIDBanner"), QStringLiteral("ca-app-pub-test/legacy")},
                {QStringLiteral("AppStoreID"), QStringLiteral("1234567890")}};
        Bundle::setInfoDictionaryForTesting(&info);
        UserDefaults::setStandardPathForTesting(dir.filePath(QStringLiteral("defaults.plist")));
        LocationPlatform::resetForTesting();
        Application::shared().resetForTesting();
        ConfigVars::resetRotationForTesting();
        Localization::reload();
    }

    void TearDown() override {
        // Answers still on their way reach nothing of this test.
        QTest::qWait(50);
        services.stop();
        for (const QString& line : LegacyConsole::lines()) {
            EXPECT_FALSE(line.contains(legacyKey)) << "a key was printed";
            EXPECT_FALSE(line.contains(legacyKey2)) << "a key was printed";
        }
        LocationPlatform::resetForTesting();
        Application::shared().resetForTesting();
        UserDefaults::standard().removeObject(QStringLiteral("AppleLanguages"));
        UserDefaults::setStandardPathForTesting(QString());
        Bundle::setInfoDictionaryForTesting(nullptr);
        Localization::reload();
        TimeZone::setCurrentForTesting(QString());
    }

    void setInfo(const QString& key, const QVariant& value) {
        info.insert(key, value);
        Bundle::setInfoDictionaryForTesting(&info);
    }

    void setLanguage(const QString& code) {
        UserDefaults::standard().setObject(QVariantList{code}, QStringLiteral("AppleLanguages"));
        Localization::reload();
    }

    // The request targets of the weather service's paths, oldest first.
    QStringList weatherRequests() const {
        QStringList out;
        for (const QString& target : services.requestLog())
            if (target.startsWith(QLatin1String("/data/2.5/"))) out.append(target.section('?', 0, 0));
        return out;
    }

    QTemporaryDir dir;
    SampleServices services;
    QVariantMap info;
};

}  // namespace kestrova::testing

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
QT_END_NAMESPACE
