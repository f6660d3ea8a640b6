// The application delegate over the service stand-ins: the launch configuration and its
// order, activations, remote messages and the registration token.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "App/AppDelegate.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Services/Analytics.h"
#include "Platform/Services/InAppBannerPresenter.h"
#include "Platform/Services/Messaging.h"
#include "Platform/Services/MobileAds.h"
#include "Platform/Services/NotificationAuthorization.h"
#include "Platform/Services/ServiceLog.h"
#include "Platform/Services/TrackingAuthorization.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"

namespace kestrova {
namespace {

// The delegate with its push-messaging file taken from a folder of the test.
class AppDelegateWithPushFile : public AppDelegate {
public:
    // The path given here replaces the bundle lookup of the push-messaging file.
    explicit AppDelegateWithPushFile(QString path) : path(std::move(path)) {}

protected:
    QString pushConfigurationFilePath() const override { return path; }

private:
    QString path;
};

class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        info = {{QStringLiteral("AnalyticsKey"), QStringLiteral("analytics-test-value")}};
        Bundle::setInfoDictionaryForTesting(&info);
        Application::shared().resetForTesting();
        ServiceLog::clear();
        Analytics::resetForTesting();
        MobileAds::sharedInstance().resetForTesting();
        Messaging::resetForTesting();
        NotificationAuthorization::current().resetForTesting();
        InAppBannerPresenter::shared().resetForTesting();
        TrackingAuthorization::resetForTesting();
    }
    // The observer is cleared first so that the reset below cannot call a lambda whose captures
    // have gone; the short wait lets work queued during the test run before the next test starts.
    void TearDown() override {
        ServiceLog::setObserverForTesting(nullptr);
        Application::shared().resetForTesting();
        Bundle::setInfoDictionaryForTesting(nullptr);
        QTest::qWait(1);
    }
    // Launches as the entry point does: window and root controller first, then launch.
    void launch(AppDelegate& delegate) {
        // The window is the parent of the root controller; root is a QPointer and turns null if
        // the window deletes it.
        auto* window = new Window();
        root = new ViewController(window);
        window->setRootViewController(root);
        delegate.setWindow(window);
        Application::shared().setDelegate(&delegate);
        // setDelegate has to come before launch(), because launch calls the delegate.
        ASSERT_TRUE(Application::shared().launch());
    }
    // Writes the map as an XML property list into the temporary folder and returns its path, which
    // is valid only as long as dir lives.
    QString writePushFile(const QVariantMap& contents) {
        const QString path = dir.filePath(QStringLiteral("PushMessaging-Info.plist"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(PropertyList::serialize(contents, PropertyList::Format::Xml));
        return path;
    }

    QTemporaryDir dir;
    QVariantMap info;
    QPointer<ViewController> root;
};

TEST_F(AppDelegateTest, LaunchRunsTheConfigurationInOrderWithoutPushMessaging) {
    // The badge is set to 5 so that the test can see launch clear it before any service is called.
    Application::shared().setApplicationIconBadgeNumber(5);
    // What the application looked like as each stand-in was called.
    QStringList seen;
    ServiceLog::setObserverForTesting([&](const QString& entry) {
        seen << QStringLiteral("%1 badge=%2 remote=%3")
                    .arg(entry)
                    .arg(Application::shared().applicationIconBadgeNumber())
                    .arg(Application::shared().isRegisteredForRemoteNotifications());
    });
    AppDelegate delegate;
    launch(delegate);

    // The badge is already 0 at the first service call, and the registration for remote
    // notifications happens only after the permission request.
    EXPECT_EQ(seen, (QStringList{
                        "InAppBannerPresenter.setDefaultViewController badge=0 remote=0",
                        "Analytics.startWithAPIKey badge=0 remote=0",
                        "MobileAds.start badge=0 remote=0",
                        "NotificationAuthorization.setDelegate badge=0 remote=0",
                        "NotificationAuthorization.requestAuthorization badge,sound,alert badge=0 remote=0",
                    }));
    EXPECT_TRUE(Application::shared().isRegisteredForRemoteNotifications());
    EXPECT_EQ(InAppBannerPresenter::shared().defaultViewController(), root.data());
    EXPECT_TRUE(Analytics::wasStartedWithKey(QStringLiteral("analytics-test-value")));
    EXPECT_TRUE(MobileAds::sharedInstance().isStarted());
    EXPECT_FALSE(Messaging::isConfigured());
    EXPECT_EQ(Messaging::messaging().delegate(), nullptr);
    EXPECT_EQ(NotificationAuthorization::current().delegate(), &delegate);
    EXPECT_EQ(NotificationAuthorization::current().requestedOptions(), NotificationAuthorization::Badge |
                                                                           NotificationAuthorization::Sound |
                                                                           NotificationAuthorization::Alert);
}

// Without this file the plain AppDelegate always skips push messaging.
TEST_F(AppDelegateTest, TheBundleShipsNoPushMessagingFile) {
    EXPECT_TRUE(
        Bundle::main()
            .pathForResource(Messaging::configurationResourceName, Messaging::configurationResourceType)
            .isEmpty());
}

// With both AppID and SenderID present, Messaging.configure and Messaging.setDelegate come after
// MobileAds.start and before the notification permission calls.
TEST_F(AppDelegateTest, APushFileConfiguresMessagingBeforeThePermissionRequest) {
    AppDelegateWithPushFile delegate(writePushFile({{QStringLiteral("AppID"), QStringLiteral("1:2:linux")},
                                                    {QStringLiteral("SenderID"), QStringLiteral("42")}}));
    launch(delegate);

    EXPECT_EQ(ServiceLog::entries(), (QStringList{
                                         "InAppBannerPresenter.setDefaultViewController",
                                         "Analytics.startWithAPIKey",
                                         "MobileAds.start",
                                         "Messaging.configure",
                                         "Messaging.setDelegate",
                                         "NotificationAuthorization.setDelegate",
                                         "NotificationAuthorization.requestAuthorization badge,sound,alert",
                                     }));
    EXPECT_TRUE(Messaging::isConfigured());
    EXPECT_EQ(Messaging::messaging().delegate(), &delegate);
}

// A file without SenderID is ignored: the other five calls still happen and the app still
// registers for remote notifications.
TEST_F(AppDelegateTest, AnUnusablePushFileOnlySkipsPushMessaging) {
    AppDelegateWithPushFile delegate(writePushFile({{QStringLiteral("AppID"), QStringLiteral("1:2:linux")}}));
    launch(delegate);
    EXPECT_FALSE(Messaging::isConfigured());
    EXPECT_EQ(ServiceLog::entries().size(), 5);
    EXPECT_TRUE(Application::shared().isRegisteredForRemoteNotifications());
}

// Tracking permission is asked on every activation, not at launch.
TEST_F(AppDelegateTest, EveryActivationAsksForTrackingAgain) {
    AppDelegate delegate;
    launch(delegate);
    EXPECT_EQ(TrackingAuthorization::requestCount(), 0) << "the launch itself asks nothing";
    // The platform activates the application right after launch.
    ASSERT_TRUE(QTest::qWaitFor([] { return Application::shared().isActive(); }, 1000));
    EXPECT_EQ(TrackingAuthorization::requestCount(), 1);

    Application::shared().resignActive();
    Application::shared().becomeActive();
    Application::shared().becomeActive();  // already active: no new activation
    Application::shared().resignActive();
    Application::shared().becomeActive();
    // Counts: 1 from the first activation, 2 after the first resign and activate, the repeated
    // becomeActive adds nothing, and 3 after the last pair.
    EXPECT_EQ(TrackingAuthorization::requestCount(), 3);
}

TEST_F(AppDelegateTest, RemoteMessagesCompleteWithNewDataWhateverTheyHold) {
    AppDelegate delegate;
    launch(delegate);
    // An empty payload, a content-available payload and a list holding a null value all give the
    // same result.
    const QVariantMap messages[] = {
        {},
        {{QStringLiteral("aps"), QVariantMap{{QStringLiteral("content-available"), 1}}}},
        {{QStringLiteral("list"), QVariantList{1, QStringLiteral("two"), QVariant()}}},
    };
    for (const QVariantMap& userInfo : messages) {
        int calls = 0;
        ApplicationDelegate::FetchResult result = ApplicationDelegate::FetchResult::Failed;
        Application::shared().deliverRemoteNotification(userInfo, [&](ApplicationDelegate::FetchResult r) {
            ++calls;
            result = r;
        });
        // Completion is called synchronously, exactly once, with NewData whatever the payload
        // holds.
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(result, ApplicationDelegate::FetchResult::NewData);
    }
}

TEST_F(AppDelegateTest, UserInfoIsDescribedAsTheConsoleShowsIt) {
    const QVariantMap userInfo{{QStringLiteral("aps"), QVariantMap{{QStringLiteral("badge"), 2}}},
                               {QStringLiteral("ids"), QVariantList{1, 2}},
                               {QStringLiteral("title"), QStringLiteral("Rain")}};
    // Four-space indentation per level, maps in braces with "key = value;", lists in parentheses
    // separated by commas; keys come in the sorted order of QVariantMap.
    EXPECT_EQ(AppDelegate::describeUserInfo(userInfo).toStdString(),
              "{\n    aps = {\n        badge = 2;\n    };\n    ids = (\n        1,\n        2\n    );\n"
              "    title = Rain;\n}");
}

// Each registration token is posted as an FCMToken notification with no object and the token under
// "token".
TEST_F(AppDelegateTest, RegistrationTokenIsPostedAsFCMToken) {
    AppDelegateWithPushFile delegate(writePushFile({{QStringLiteral("AppID"), QStringLiteral("1:2:linux")},
                                                    {QStringLiteral("SenderID"), QStringLiteral("42")}}));
    launch(delegate);
    QList<Notification> posted;
    QObject owner;
    NotificationCenter::defaultCenter().addObserver(QStringLiteral("FCMToken"), &owner,
                                                    [&](const Notification& n) { posted.append(n); });

    Messaging::messaging().deliverRegistrationTokenForTesting(QStringLiteral("push-token-for-test"));
    Messaging::messaging().deliverRegistrationTokenForTesting(std::nullopt);

    ASSERT_EQ(posted.size(), 2);
    EXPECT_EQ(posted[0].object, nullptr);
    // Compared without printing: a token never goes to the test output.
    EXPECT_TRUE(posted[0].userInfo ==
                (QVariantMap{{QStringLiteral("token"), QStringLiteral("push-token-for-test")}}));
    // A missing token is still posted, as an empty QString.
    EXPECT_TRUE(posted[1].userInfo == (QVariantMap{{QStringLiteral("token"), QString()}}));
}

// Setting a new window deletes the previous one, and first turns null.
TEST_F(AppDelegateTest, TheDelegateOwnsItsWindow) {
    AppDelegate delegate;
    QPointer<Window> first = new Window();
    delegate.setWindow(first);
    EXPECT_EQ(delegate.window(), first.data());
    QPointer<Window> second = new Window();
    delegate.setWindow(second);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(delegate.window(), second.data());
}

}  // namespace
}  // namespace kestrova
