#pragma once

#include <gtest/gtest.h>

#include <QGeoPositionInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "App/AppDelegate.h"
#include "Config/ConfigVars.h"
#include "Config/ProductVariant.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/URLSession.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Location/LocationPlatform.h"
#include "Platform/Location/SimulatedPositionSource.h"
#include "Platform/Notifications/UserNotificationCenter.h"
#include "Platform/Services/ServiceLog.h"
#include "Platform/Services/StoreReview.h"
#include "Platform/UI/AlertController.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Nib.h"
#include "Platform/UI/Window.h"
#include "SampleServices.h"
#include "TestHelpers.h"
#include "Waits.h"
#include "Screens/Forecast/MainStoryboard.h"
#include "Screens/Forecast/MainViewController.h"

namespace kestrova::testing {

// Keys the sample services accept; they name no account anywhere.
inline const QString testWeatherKey = QStringLiteral("screen-test-weather-id");
inline const QString testPlacesKey = QStringLiteral("places-test-key");

inline QString fixture(const QString& name) {
    return QStringLiteral(KESTROVA_FIXTURES_DIR "/screens/") + name;
}

// The whole application against the in-process sample services: private defaults, an info
// dictionary pointing every service at 127.0.0.1, a fresh URL cache, the launch as the
// entry point does it.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(services.start());
        info = serviceAddresses(services.baseURL());
        info.insert({{QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.kestrova.weather")},
                {QStringLiteral("PrayerFirstBundleIdentifier"), QStringLiteral("com.kestrova.prayer")},
                {QStringLiteral("WeatherID"), testWeatherKey},
                {QStringLiteral("WeatherID2"), testWeatherKey},
                {QStringLiteral("WeatherID3"), testWeatherKey},
                {QStringLiteral("WeatherRetryKey"), testWeatherKey},
                {QStringLiteral("PlacesKey"), testPlacesKey},
                {QStringLiteral("ElevationKey"), testPlacesKey},
                {QStringLiteral("AdMobIDBanner"), QStringLiteral("ca-app-pub-test/banner")},
                {QStringLiteral("AnalyticsKey"), QStringLiteral("analytics-test")},
                {QStringLiteral("SampleData"), true}});
        Bundle::setInfoDictionaryForTesting(&info);
        UserDefaults::setStandardPathForTesting(dir.filePath(QStringLiteral("defaults.plist")));
        LocationPlatform::resetForTesting();
        StoreReview::resetForTesting();
        ServiceLog::clear();
        ConfigVars::resetRotationForTesting();
        Application::shared().resetForTesting();
        setPrayerFirstLayoutForTesting(false);
        URLSession::shared().removeAllCachedResponses();
        Localization::reload();
        registerMainStoryboard();
    }

    void TearDown() override {
        // Start-up work a launch left waiting for its first frame runs now, as at a quit.
        UserNotificationCenter::release();
        if (appDelegate) {
            Application::shared().setDelegate(nullptr);
            appDelegate.reset();
        }
        // Answers still on their way reach no screen.
        (void)drainSession(URLSession::shared());
        services.stop();
        LocationPlatform::resetForTesting();
        Application::shared().resetForTesting();
        setPrayerFirstLayoutForTesting(std::nullopt);
        UserDefaults::setStandardPathForTesting(QString());
        Bundle::setInfoDictionaryForTesting(nullptr);
        Localization::reload();
        drainMainQueue();
    }

    void setInfo(const QString& key, const QVariant& value) {
        info.insert(key, value);
        Bundle::setInfoDictionaryForTesting(&info);
    }

    // The device's position comes from the NMEA log.
    void useNMEA(const QString& name = QStringLiteral("riyadh.nmea")) {
        setInfo(QStringLiteral("NMEASource"), fixture(name));
    }

    // Every location manager gets a source acting out the behaviour.
    void useSource(SimulatedPositionSource::Behaviour behaviour, QList<QGeoPositionInfo> fixes = {}) {
        LocationPlatform::setSourceFactoryForTesting([behaviour, fixes](QObject* parent) {
            return new SimulatedPositionSource(behaviour, fixes, parent);
        });
    }

    // Starts the application as the entry point does and returns the forecast screen.
    MainViewController* launch() {
        appDelegate = std::make_unique<AppDelegate>();
        Application::shared().setDelegate(appDelegate.get());
        auto* window = new Window();
        appDelegate->setWindow(window);
        ViewController* root = Storyboard::instantiateInitialViewController(QStringLiteral("MainStoryboard"));
        window->setRootViewController(root);
        window->resize(Window::defaultWidth, Window::defaultHeight);
        window->makeKeyAndVisible();
        EXPECT_TRUE(Application::shared().launch());
        return qobject_cast<MainViewController*>(root);
    }

    // Until the shared session has handled every answer it got and no request followed:
    // a marker request through the session behind them, again while the log still grows.
    void settleNetwork() {
        if (!markers) {
            markers = std::make_unique<SampleServices>();
            ASSERT_TRUE(markers->start());
        }
        for (int round = 0; round < 10; ++round) {
            const qsizetype seen = services.requestLog().size();
            ASSERT_TRUE(awaitMarker(URLSession::shared(), markers->baseURL() + QStringLiteral("/marker")));
            if (services.requestLog().size() == seen) return;
        }
        ADD_FAILURE() << "the requests went on and on";
    }

    Window* window() const { return appDelegate ? appDelegate->window() : nullptr; }
    MainViewController* screen() const {
        return window() ? qobject_cast<MainViewController*>(window()->rootViewController()) : nullptr;
    }

    // The alerts and sheets presented over the root now, bottom first.
    QList<AlertController*> presentedAlerts() const {
        QList<AlertController*> alerts;
        for (ViewController* c = window() ? window()->rootViewController() : nullptr; c;
             c = c->presentedViewController())
            if (auto* alert = qobject_cast<AlertController*>(c)) alerts.append(alert);
        return alerts;
    }

    static bool hasRow(const MainViewController* screen, const QString& identifier) {
        for (const PresentationRow& row : screen->presentation.rows)
            if (row.identifier == identifier) return true;
        return false;
    }

    static std::optional<WeatherCellPresentation> header(const MainViewController* screen) {
        for (const PresentationRow& row : screen->presentation.rows)
            if (const auto* h = row.as<WeatherCellPresentation>()) return *h;
        return std::nullopt;
    }

    QTemporaryDir dir;
    SampleServices services;
    QVariantMap info;
    std::unique_ptr<AppDelegate> appDelegate;
    std::unique_ptr<SampleServices> markers;  // answers marker requests, away from the log under test
};

}  // namespace kestrova::testing
