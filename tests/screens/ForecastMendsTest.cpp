// The forecast screen's refresh road where it used to go wrong: a late fix after the
// saved-city fallback, the spinner under what is shown over the screen, the language switch
// with the rebuild, reminders from the answer on screen, and answers without weather.
#include <QFile>

#include "Config/ConfigVars.h"
#include "DelayingProxy.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Notifications/LocalNotifications.h"
#include "Platform/UI/ActivityIndicator.h"
#include "Platform/UI/Button.h"
#include "RenderToPng.h"
#include "ScreenTestSupport.h"
#include "Screens/Forecast/TemperatureRangesPresentation.h"

namespace kestrova::testing {
namespace {

using Endpoint = SampleServices::Endpoint;
using Failure = SampleServices::Failure;

QVariantMap city(const QString& name, double lat, double lon) {
    return {{"name", name}, {"lat", lat}, {"lon", lon}};
}

QStringList reminderTexts() {
    QStringList texts;
    for (const LocalNotification& n : LocalNotifications::scheduledLocalNotifications())
        texts.append(n.alertBody);
    texts.sort();
    return texts;
}

// The index of the widget among its parent's children: the stacking order, last on top.
qsizetype stackIndex(const QWidget* widget) {
    return widget && widget->parent() ? widget->parent()->children().indexOf(widget) : -1;
}

class ForecastMendsTest : public ScreenTest {
protected:
    void useProxy(DelayingProxy& proxy) {
        ASSERT_TRUE(proxy.start());
        for (const char* key : {"WeatherBaseURL", "PrayerBaseURL", "PlacesBaseURL", "ElevationBaseURL"})
            setInfo(QString::fromLatin1(key), proxy.baseURL());
    }
    static bool airQualityShown(const MainViewController* screen) {
        return hasRow(screen, "DailyWeatherTableViewCell");
    }
};

TEST_F(ForecastMendsTest, AFixAfterTheSavedCityFallbackShowsTheDevicesOwnPlaceName) {
    UserDefaults::standard().setObject(QVariantList{city("Cairo", 30.0444, 31.2357)}, "citiesList");
    UserDefaults::standard().removeObject("LastChoosenCity");
    LocationPlatform::setFixTimeoutForTesting(300);
    // Every source made (the platform also makes short-lived ones to look for a provider).
    QList<QPointer<SimulatedPositionSource>> sources;
    LocationPlatform::setSourceFactoryForTesting([&sources](QObject* parent) {
        auto* s = new SimulatedPositionSource(SimulatedPositionSource::Behaviour::NeverAnswer, {}, parent);
        sources.append(s);
        return s;
    });
    MainViewController* screen = launch();
    ASSERT_NE(screen, nullptr);

    // The provider gives up; the screen shows the saved city under its saved name.
    ASSERT_TRUE(waitUntil([&] { return airQualityShown(screen); }));
    EXPECT_EQ(screen->selectedCityName, QString("Cairo"));
    ASSERT_EQ(services.requestLog(Endpoint::Weather).size(), 1);

    // The device's fix comes late after all: Riyadh's weather, under Riyadh's name.
    bool told = false;
    for (const QPointer<SimulatedPositionSource>& source : sources)
        if (source && source->isRunning()) {
            emit source->positionUpdated(fixAt(24.7136, 46.6753));
            told = true;
        }
    ASSERT_TRUE(told);
    ASSERT_TRUE(waitUntil([&] { return services.requestLog(Endpoint::Weather).size() == 2; }));
    EXPECT_NEAR(queryOf(services.requestLog(Endpoint::Weather).last()).queryItemValue("lat").toDouble(),
                24.7136, 1e-3);
    ASSERT_TRUE(waitUntil([&] {
        const auto h = header(screen);
        return airQualityShown(screen) && h && h->locationName == QString("Riyadh");
    }));
    EXPECT_EQ(screen->selectedCityName, QString());
    EXPECT_TRUE(screen->presentedViewController() == nullptr);
}

TEST_F(ForecastMendsTest, TheSpinnerStaysUnderTheReminderPickerAndUnderASheet) {
    useSource(SimulatedPositionSource::Behaviour::NeverAnswer);
    MainViewController* screen = launch();
    ASSERT_NE(screen, nullptr);

    // The reminder picker is open when a refresh starts.
    screen->setAlarm();
    QPointer<View> overlay = screen->alarmHelper->timeV;
    ASSERT_TRUE(overlay);
    ASSERT_EQ(overlay->superview(), screen->view());
    screen->selectCity(city("Istanbul", 41.0082, 28.9784));
    ASSERT_TRUE(screen->indicatorLoader);
    EXPECT_FALSE(screen->indicatorLoader->isHidden());
    EXPECT_EQ(screen->indicatorLoader->superview(), screen->view());
    EXPECT_LT(stackIndex(screen->indicatorLoader), stackIndex(overlay));
    ASSERT_TRUE(waitUntil([&] { return airQualityShown(screen); }));
    screen->alarmHelper->cancelAlarmTime();

    // A sheet is shown when the next refresh starts: the spinner stays in the screen's view,
    // which lies under the sheet's container in the window.
    screen->showPrayerMethodPicker();
    ViewController* sheet = screen->presentedViewController();
    ASSERT_NE(sheet, nullptr);
    screen->selectCity(city("Cairo", 30.0444, 31.2357));
    EXPECT_FALSE(screen->indicatorLoader->isHidden());
    EXPECT_EQ(screen->indicatorLoader->superview(), screen->view());
    QWidget* container = sheet->view();
    while (container && container->parentWidget() != window()) container = container->parentWidget();
    ASSERT_NE(container, nullptr);
    EXPECT_LT(stackIndex(screen->view()), stackIndex(container));
}

TEST_F(ForecastMendsTest, TheReminderPickerDimsTheSpinnerInBothLanguages) {
    QTemporaryDir out;
    const QString dir = qEnvironmentVariable("KESTROVA_RENDER_DIR", out.path());
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        UserDefaults::standard().setObject(QVariantList{language}, "AppleLanguages");
        Localization::reload();
        useSource(SimulatedPositionSource::Behaviour::NeverAnswer);
        MainViewController* screen = launch();
        ASSERT_NE(screen, nullptr);
        screen->setAlarm();
        screen->selectCity(city("Istanbul", 41.0082, 28.9784));
        ASSERT_TRUE(screen->alarmHelper->timeV);
        EXPECT_LT(stackIndex(screen->indicatorLoader), stackIndex(screen->alarmHelper->timeV));
        uitest::flushLayout(5);
        EXPECT_TRUE(uitest::renderToPng(window(), dir + "/spinner-under-picker-" + language + ".png", 1));
        Application::shared().setDelegate(nullptr);
        appDelegate.reset();
        EXPECT_TRUE(drainSession(URLSession::shared()));
    }
}

// A reminder time in the defaults file that the picker does not offer titles the alarm button
// with the default 9:00 PM, in both languages and at both widths.
TEST_F(ForecastMendsTest, AStoredTimeThePickerDoesNotOfferTitlesTheButtonWithTheDefault) {
    QTemporaryDir out;
    const QString renders = qEnvironmentVariable("KESTROVA_RENDER_DIR", out.path());
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        const QString file = dir.filePath(QStringLiteral("damaged-%1.plist").arg(language));
        {
            QFile plist(file);
            ASSERT_TRUE(plist.open(QIODevice::WriteOnly));
            ASSERT_GT(plist.write(PropertyList::serialize({{"AppleLanguages", QVariantList{language}},
                                                           {"timeAlarmH", qint64(99)},
                                                           {"timeAlarmM", qint64(-5)},
                                                           {"timeAlarmAM", qint64(0)}})),
                      0);
        }
        UserDefaults::setStandardPathForTesting(file);
        Localization::reload();
        useSource(SimulatedPositionSource::Behaviour::NeverAnswer);
        MainViewController* screen = launch();
        ASSERT_NE(screen, nullptr);
        const QString title = screen->alarmButton->titleForState(ControlStateNormal);
        EXPECT_EQ(title, L("Alarm Time:") + " 09:00 " + ConfigVars::varForKey("PM").toString());
        EXPECT_FALSE(title.contains("99"));
        for (const int width : {390, 900}) {
            window()->resize(width, Window::defaultHeight);
            uitest::flushLayout(5);
            EXPECT_TRUE(uitest::renderToPng(
                window(), renders + QStringLiteral("/alarm-title-%1-%2.png").arg(language).arg(width), 1));
        }
        window()->resize(Window::defaultWidth, Window::defaultHeight);
        Application::shared().setDelegate(nullptr);
        appDelegate.reset();
        EXPECT_TRUE(drainSession(URLSession::shared()));
    }
}

TEST_F(ForecastMendsTest, TheLanguageSwitchesWithTheRebuildAndNotBefore) {
    useSource(SimulatedPositionSource::Behaviour::NeverAnswer);
    MainViewController* screen = launch();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(qApp->layoutDirection(), Qt::LeftToRight);

    screen->applyLanguage(QStringLiteral("ar"));
    // Stored at once; the old screen keeps its language and direction while it is shown.
    EXPECT_EQ(UserDefaults::standard().object("AppleLanguages").toStringList(), QStringList{"ar"});
    EXPECT_EQ(qApp->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(L("Forecast unavailable"), QString("Forecast unavailable"));

    QPointer<MainViewController> old(screen);
    ASSERT_TRUE(waitUntil([&] { return this->screen() && this->screen() != old.data(); }));
    MainViewController* rebuilt = this->screen();
    EXPECT_EQ(qApp->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(L("Forecast unavailable"), QString("التوقعات غير متاحة"));
    EXPECT_TRUE(rebuilt->alarmButton->titleForState(ControlStateNormal).startsWith(L("Alarm Time:")));
}

TEST_F(ForecastMendsTest, ALanguageThatCannotBeRebuiltIsStoredButLeavesTheScreenAsItWas) {
    useSource(SimulatedPositionSource::Behaviour::NeverAnswer);
    MainViewController* screen = launch();
    ASSERT_NE(screen, nullptr);
    // No application delegate to hand over a window: the screen cannot be rebuilt.
    Application::shared().setDelegate(nullptr);
    screen->applyLanguage(QStringLiteral("ar"));
    // Past the dismissal whose completion would rebuild the screen.
    ASSERT_TRUE(waitPastAnimation(ViewController::transitionDuration));
    EXPECT_EQ(UserDefaults::standard().object("AppleLanguages").toStringList(), QStringList{"ar"});
    EXPECT_EQ(window()->rootViewController(), screen);
    EXPECT_EQ(qApp->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(L("Forecast unavailable"), QString("Forecast unavailable"));
    EXPECT_EQ(screen->view()->layoutDirection(), Qt::LeftToRight);
    Application::shared().setDelegate(appDelegate.get());
}

TEST_F(ForecastMendsTest, ANewReminderTimeIsScheduledFromTheDaysOnScreenNotFromADroppedAnswer) {
    DelayingProxy proxy(services.port());
    useProxy(proxy);
    proxy.holdNext("/data/2.5/weather");
    useSource(SimulatedPositionSource::Behaviour::Deliver, {fixAt(24.7136, 46.6753)});
    MainViewController* screen = launch();
    ASSERT_TRUE(waitUntil([&] { return proxy.receivedCount("/data/2.5/weather") == 1; }));

    // Istanbul is chosen while Riyadh's answer is held; Istanbul's answer is shown.
    screen->citiesCellDidSelectCity(nullptr, city("Istanbul", 41.0082, 28.9784));
    ASSERT_TRUE(waitUntil([&] { return airQualityShown(screen); }));
    ASSERT_EQ(header(screen)->locationName, QString("Istanbul"));
    const QStringList shown = reminderTexts();
    ASSERT_FALSE(shown.isEmpty());

    // Riyadh's answer lands later: dropped by the screen, though the view model keeps it.
    proxy.release();
    ASSERT_TRUE(waitUntil([&] {
        return screen->viewModel->weather.current &&
               screen->viewModel->weather.current->cityName == QString("Riyadh");
    }));
    EXPECT_TRUE(drainSession(URLSession::shared()));
    EXPECT_EQ(header(screen)->locationName, QString("Istanbul"));

    // A new reminder time (the same one, chosen again) keeps Istanbul's days.
    screen->alarmHelperDidSelectTime(screen->alarmHelper);
    EXPECT_EQ(reminderTexts(), shown);

    // Riyadh's days would have read otherwise.
    screen->alarmHelper->scheduleAlarms(screen->viewModel->weather.daily);
    EXPECT_NE(reminderTexts(), shown);
}

TEST_F(ForecastMendsTest, AWeatherAnswerThatIsNotJSONShowsTheOneFailureAlert) {
    services.setFailure(Endpoint::Daily, Failure::NotJSON);
    useSource(SimulatedPositionSource::Behaviour::Deliver, {fixAt(24.7136, 46.6753)});
    MainViewController* screen = launch();
    ASSERT_TRUE(waitUntil([&] { return !presentedAlerts().isEmpty(); }));
    settleNetwork();
    ASSERT_EQ(presentedAlerts().size(), 1);
    EXPECT_EQ(presentedAlerts().first()->alertTitle(), QString("Forecast unavailable"));
    // Both keys were tried; the screen shows no header built from nothing.
    EXPECT_EQ(services.requestLog(Endpoint::Daily).size(), 2);
    EXPECT_FALSE(header(screen)->locationName.has_value());
    EXPECT_TRUE(screen->indicatorLoader->isHidden());
}

}  // namespace
}  // namespace kestrova::testing
