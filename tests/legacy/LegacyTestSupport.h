/*
 * Provides the fixture that each legacy test derives from. SetUp starts the local sample services
 * and builds an info dictionary that points the services there and adds fake keys and identifiers.
 * It then swaps in a temporary defaults file, resets location, application and key-rotation state,
 * and reloads localization. Tests may change one info entry or the language through the helpers.
 * TearDown drains pending answers, stops the services and fails the test if either fake key shows
 * in a captured console line, then restores the shared state it replaced.
 */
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
#include "ConsoleCapture.h"
#include "LocationTestSupport.h"
#include "SampleServices.h"
#include "TestHelpers.h"
#include "Waits.h"

namespace kestrova::testing {

// Keys that name no account; none may ever show in a console line.
inline const QString legacyKey = QStringLiteral("legacyfakekey0123456789abcdef0123");
// SetUp files this second key under both WeatherID2 and WeatherID3, and TearDown's console scan
// checks it beside the first.
inline const QString legacyKey2 = QStringLiteral("legacyfakekey2bcdef0123456789abcd");

using RecordingDelegate = RecordingWebManagerDelegate;

// The sample services on 127.0.0.1, private defaults, an info dictionary pointing the
// weather service there with fake keys, and a fresh key rotation.
class LegacyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Capture is installed, then cleared, so TearDown scans only lines written during this
        // test; a failed ASSERT below ends SetUp early, and gtest still runs TearDown.
        ConsoleCapture::install();
        ConsoleCapture::clear();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(services.start());
        info = serviceAddresses(services.baseURL());
        info.insert({{QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.kestrova.weather")},
                {QStringLiteral("WeatherID"), legacyKey},
                {QStringLiteral("WeatherID2"), legacyKey2},
                {QStringLiteral("WeatherID3"), legacyKey2},
                {QStringLiteral("PlacesKey"), QStringLiteral("legacy-places-key")},
                {QStringLiteral("AdMobIDBanner"), QStringLiteral("ca-app-pub-test/legacy")},
                {QStringLiteral("AppStoreID"), QStringLiteral("1234567890")}});
        // Only the map's address is handed over, so the map must stay alive while installed;
        // TearDown passes nullptr before the fixture is destroyed.
        Bundle::setInfoDictionaryForTesting(&info);
        UserDefaults::setStandardPathForTesting(dir.filePath(QStringLiteral("defaults.plist")));
        LocationPlatform::resetForTesting();
        Application::shared().resetForTesting();
        ConfigVars::resetRotationForTesting();
        Localization::reload();
    }

    void TearDown() override {
        // Answers still on their way reach nothing of this test.
        (void)drainSession(URLSession::shared());
        // Stopped only after the shared session is drained.
        services.stop();
        for (const QString& line : ConsoleCapture::lines()) {
            EXPECT_FALSE(line.contains(legacyKey)) << "a key was printed";
            EXPECT_FALSE(line.contains(legacyKey2)) << "a key was printed";
        }
        LocationPlatform::resetForTesting();
        Application::shared().resetForTesting();
        UserDefaults::standard().removeObject(QStringLiteral("AppleLanguages"));
        UserDefaults::setStandardPathForTesting(QString());
        Bundle::setInfoDictionaryForTesting(nullptr);
        Localization::reload();
        // SetUp never sets the time zone; a test that sets one has it cleared here with an empty
        // name.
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
        // Targets outside /data/2.5/ are ignored, and each kept one is cut at the first '?', so
        // "/data/2.5/weather?lat=1" is listed as "/data/2.5/weather" and query parameters never
        // reach a comparison.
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
