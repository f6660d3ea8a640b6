// The window's close as the platform delivers it, in a process that plays the application's
// window on a private session bus: the window goes, the application quits and delivery goes
// back to the reminder agent, also when the close comes while the start-up work is held.
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "AgentBus.h"
#include "App/AppDelegate.h"
#include "App/Launch.h"
#include "Platform/Notifications/AutostartEntry.h"
#include "Platform/Notifications/LocalNotifications.h"
#include "Platform/Notifications/ReminderAgent.h"
#include "Platform/Notifications/UserNotificationCenter.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Window.h"

using namespace kestrova;

namespace {

class WindowCloseTest : public AgentBus {
protected:
    void SetUp() override {
        AgentBus::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The window's session bus, store and autostart entry are the private ones.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
        char program[] = "Kestrova";
        char* argv[] = {program, nullptr};
        ASSERT_FALSE(ReminderAgent::runIfAsked(1, argv).has_value());
    }
    void TearDown() override {
        Application::shared().setDelegate(nullptr);
        AgentBus::TearDown();
    }

    QString windowBusName() const { return ReminderAgent::busNameFor(ReminderAgent::applicationId()); }
    bool windowBusNameOwned() const {
        return client->interface()->isServiceRegistered(windowBusName()).value();
    }
};

TEST_F(WindowCloseTest, ACloseWhileTheStartUpWorkIsHeldQuitsAndGivesDeliveryBack) {
    schedule({reminder("Fri: clear sky, Max 27°, Min 13°", now() + 86400)});
    // Turned off, so the hand-over gives the bus name back but starts no agent (which would
    // be this test program).
    const QString entryFile = AutostartEntry::defaultPath(ReminderAgent::applicationId());
    ASSERT_TRUE(AutostartEntry(entryFile, KESTROVA_BINARY).sync(true));
    {
        QFile entry(entryFile);
        ASSERT_TRUE(entry.open(QIODevice::Append));
        ASSERT_EQ(entry.write("Hidden=true\n"), 12);
    }

    AppDelegate delegate;
    QPointer<Window> window = startApplication(delegate);
    ASSERT_TRUE(window);
    // As the forecast screen's load does: the delivery of missed reminders waits for the release.
    LocalNotifications::registerUserNotificationSettings(LocalNotifications::Alert);
    ASSERT_TRUE(UserNotificationCenter::isHeld());

    // The close comes before the first frame or the second that would end the hold, through
    // the platform window as the desktop's close request does; the last window closed
    // quits the loop.
    bool heldAtClose = false;
    QTimer::singleShot(0, window, [&] {
        heldAtClose = UserNotificationCenter::isHeld();
        window->windowHandle()->close();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(2); });
    guard.start(20000);
    EXPECT_EQ(QCoreApplication::exec(), 0) << "the application did not quit";
    EXPECT_TRUE(heldAtClose);
    EXPECT_TRUE(!window || !window->isVisible());

    EXPECT_FALSE(UserNotificationCenter::isHeld());
    EXPECT_FALSE(windowBusNameOwned()) << "the window kept delivery: no agent could take it over";
    EXPECT_EQ(ReminderStore(storePath()).read().pending.size(), 1);
    EXPECT_TRUE(AutostartEntry(entryFile, KESTROVA_BINARY).isTurnedOff());
}

}  // namespace
