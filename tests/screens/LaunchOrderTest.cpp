// The launch as the entry point runs it: the delegate's launch configuration comes first,
// with the forecast screen already the window's root, and only then is the screen's view
// loaded (its location request, banner request and notification set-up).
#include <QTimeZone>
#include <cmath>

#include "App/Launch.h"
#include "Platform/Notifications/UserNotificationCenter.h"
#include "Platform/Services/InAppBannerPresenter.h"
#include "Platform/UI/Button.h"
#include "ScreenTestSupport.h"

namespace kestrova::testing {
namespace {

class LaunchOrderTest : public ScreenTest {};

TEST_F(LaunchOrderTest, TheLaunchConfigurationRunsBeforeTheRootViewIsLoaded) {
    useSource(SimulatedPositionSource::Behaviour::NeverAnswer);
    InAppBannerPresenter::shared().resetForTesting();
    appDelegate = std::make_unique<AppDelegate>();

    struct Step {
        QString entry;
        bool rootIsTheScreen = false;
        bool viewLoaded = false;
        bool locationAsked = false;
    };
    QList<Step> steps;
    ServiceLog::setObserverForTesting([&](const QString& entry) {
        Window* w = appDelegate ? appDelegate->window() : nullptr;
        auto* root = w ? qobject_cast<MainViewController*>(w->rootViewController()) : nullptr;
        steps.append({entry, root != nullptr, root && root->isViewLoaded(),
                      root && root->webManager->locationManager() != nullptr});
    });
    Window* window = startApplication(*appDelegate);
    ServiceLog::setObserverForTesting(nullptr);

    ASSERT_NE(window, nullptr);
    EXPECT_EQ(appDelegate->window(), window);
    auto* screen = qobject_cast<MainViewController*>(window->rootViewController());
    ASSERT_NE(screen, nullptr);

    QStringList entries;
    for (const Step& s : steps) entries.append(s.entry);
    const QStringList launchSteps = {
        "InAppBannerPresenter.setDefaultViewController",
        "Analytics.startWithAPIKey",
        "MobileAds.start",
        "NotificationAuthorization.setDelegate",
    };
    for (const QString& step : launchSteps) {
        SCOPED_TRACE(step.toStdString());
        const qsizetype at = entries.indexOf(step);
        ASSERT_GE(at, 0);
        // The forecast screen is the root already, but nothing of its view has run.
        EXPECT_TRUE(steps[at].rootIsTheScreen);
        EXPECT_FALSE(steps[at].viewLoaded);
        EXPECT_FALSE(steps[at].locationAsked);
    }
    EXPECT_EQ(InAppBannerPresenter::shared().defaultViewController(), screen);
    EXPECT_TRUE(Application::shared().isRegisteredForRemoteNotifications());

    // Then the view: loaded, set up (location asked, alarm title set) and shown.
    EXPECT_TRUE(screen->isViewLoaded());
    EXPECT_NE(screen->webManager->locationManager(), nullptr);
    EXPECT_TRUE(screen->alarmButton);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(screen->view()->parentWidget(), window);
    EXPECT_EQ(UserDefaults::standard().integer("openCount"), 1);
}

// The reminder store's start-up work follows the window's first frame (here no answer comes,
// so it runs a second after the start): until then the missed reminder is not shown; after
// it, it has been, and the later one stays pending, since no forecast came to replace it.
TEST_F(LaunchOrderTest, TheRemindersStartAfterTheFirstFrame) {
    useSource(SimulatedPositionSource::Behaviour::NeverAnswer);
    const double now = QDateTime::currentMSecsSinceEpoch() / 1000.0;
    UserNotificationCenter center(dir.filePath("reminders.json"), [now] { return now; }, nullptr);
    // Only a reminder missed earlier the same day is shown: the hour before must be today in
    // the centre's zone whenever the test runs, so the zone is one where it is about noon.
    center.setTimeZone(QTimeZone(int(std::lround((43200 - std::fmod(now, 86400)) / 60)) * 60));
    center.add({"", now + 3600, "UTC", "", "later today", "", "", 0});
    center.add({"", now - 3600, "UTC", "", "missed while closed", "", "", 0});
    UserNotificationCenter::setCurrentForTesting(&center);
    QStringList shown;
    QObject::connect(&center, &UserNotificationCenter::notificationDelivered,
                     [&](const NotificationRequest& r) { shown.append(r.body); });

    appDelegate = std::make_unique<AppDelegate>();
    Window* window = startApplication(*appDelegate);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(UserNotificationCenter::isHeld());
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(center.pendingNotificationRequests().size(), 2);

    bool heldAtFirstPaint = false;
    View::afterNextPaint(window, [&] { heldAtFirstPaint = UserNotificationCenter::isHeld(); });
    ASSERT_TRUE(waitUntil([] { return !UserNotificationCenter::isHeld(); }));
    EXPECT_TRUE(heldAtFirstPaint);
    EXPECT_EQ(shown, QStringList{"missed while closed"});
    const QList<NotificationRequest> pending = center.pendingNotificationRequests();
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending[0].body, "later today");
    UserNotificationCenter::setCurrentForTesting(nullptr);
}

// The launch's first answer is painted before the reminder store opens; its reminders then
// take the place of the earlier run's, which were kept until then, so none of those is left.
TEST_F(LaunchOrderTest, TheFirstAnswersRemindersReplaceTheLastRunsOnceTheStoreOpens) {
    useNMEA();
    const double now = QDateTime::currentMSecsSinceEpoch() / 1000.0;
    UserNotificationCenter center(dir.filePath("reminders.json"), [] {
        return QDateTime::currentMSecsSinceEpoch() / 1000.0;
    }, nullptr);
    center.add({"", now + 3600, "UTC", "", "from the last run", "", "", 0});
    UserNotificationCenter::setCurrentForTesting(&center);

    appDelegate = std::make_unique<AppDelegate>();
    Window* window = startApplication(*appDelegate);
    ASSERT_NE(window, nullptr);
    auto* screen = qobject_cast<MainViewController*>(window->rootViewController());
    ASSERT_NE(screen, nullptr);
    // Queued behind the load's delivery pass, ahead of the first answer's reminders.
    std::optional<qsizetype> pendingBetween;
    UserNotificationCenter::whenReleased([&] { pendingBetween = center.pendingNotificationRequests().size(); });
    EXPECT_EQ(center.pendingNotificationRequests().size(), 1) << "the store waits for the first frame";

    ASSERT_TRUE(waitUntil([&] { return header(screen).has_value() && !UserNotificationCenter::isHeld(); }));
    ASSERT_TRUE(pendingBetween);
    EXPECT_EQ(*pendingBetween, 1) << "the last run's reminder is kept until the answer's replace it";
    ASSERT_TRUE(waitUntil([&] {
        const QList<NotificationRequest> now = center.pendingNotificationRequests();
        return !now.isEmpty() && now.first().body != "from the last run";
    }));
    const QList<NotificationRequest> pending = center.pendingNotificationRequests();
    for (const NotificationRequest& r : pending) {
        EXPECT_NE(r.body, "from the last run");
        EXPECT_TRUE(r.body.contains(QStringLiteral(": "))) << r.body.toStdString();
    }
    // And written: a store read afresh from the file has them too.
    UserNotificationCenter reread(dir.filePath("reminders.json"), [now] { return now; }, nullptr);
    EXPECT_EQ(reread.pendingNotificationRequests().size(), pending.size());
    UserNotificationCenter::setCurrentForTesting(nullptr);
}

}  // namespace
}  // namespace kestrova::testing
