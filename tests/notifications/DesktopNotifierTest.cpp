// Delivery through org.freedesktop.Notifications on a private session bus with a stand-in
// notification service, and the console-only path when no service is there.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "Platform/Notifications/DesktopNotifier.h"
#include "PrivateBus.h"
#include "Waits.h"

using namespace kestrova;

namespace {

class DesktopNotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::optional<QString> started = startPrivateBus(daemon);
        if (!started) GTEST_SKIP() << "dbus-daemon is not installed";
        address = *started;
        ASSERT_FALSE(address.isEmpty());
    }
    void TearDown() override {
        QDBusConnection::disconnectFromBus("service");
        QDBusConnection::disconnectFromBus("client");
        if (daemon.state() != QProcess::NotRunning) {
            daemon.terminate();
            daemon.waitForFinished(3000);
        }
    }
    QProcess daemon;
    QString address;
};

// Registers the fake under the object path first and claims the well-known name second, so a
// notifier that sees the name already finds the object that answers it; ExportAllSlots makes the
// fake's public slots callable over the bus.
TEST_F(DesktopNotifierTest, SendsTheReminderToTheNotificationService) {
    QDBusConnection service = QDBusConnection::connectToBus(address, "service");
    ASSERT_TRUE(service.isConnected());
    FakeNotificationService fake;
    ASSERT_TRUE(service.registerObject(DesktopNotifier::objectPath, &fake, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(DesktopNotifier::serviceName));

    // The notifier gets its own "client" connection, so each call really crosses the private bus
    // to the "service" connection instead of staying inside one connection.
    DesktopNotifier notifier(QDBusConnection::connectToBus(address, "client"));
    EXPECT_TRUE(notifier.serviceAvailable());
    NotificationRequest request;
    request.body = "Tue: light rain, Max 24°, Min 18°";
    request.action = "Show";
    request.sound = "default";
    EXPECT_TRUE(notifier.notify(request));
    // notify returns before the fake's slot has run on the other connection, so the check keeps
    // the event loop turning until the call count reaches 1 or waitCap runs out.
    QTRY_COMPARE_WITH_TIMEOUT(fake.calls, 1, kestrova::testing::waitCap);
    EXPECT_EQ(fake.body, request.body);
    EXPECT_EQ(fake.summary, "Kestrova");
    // The actions list pairs a key with its label: the key "default" goes with the label taken
    // from request.action.
    EXPECT_EQ(fake.actions, (QStringList{"default", "Show"}));
    // Only the presence of the hint is checked, not its value; request.sound was "default".
    EXPECT_TRUE(fake.hints.contains("sound-name"));
}

// Desktops that group and badge notifications by application (GNOME Shell, KDE) tie a
// reminder to Kestrova by the installed icon and desktop entry it names.
TEST_F(DesktopNotifierTest, TheReminderNamesTheInstalledIconAndDesktopEntry) {
    // Reads the desktop entry that is installed, then asserts it names both an entry and an icon,
    // and that the icon exists as an SVG under the source tree's data/icons.
    const InstalledDesktopEntry installed = installedDesktopEntry();
    ASSERT_FALSE(installed.name.isEmpty());
    ASSERT_FALSE(installed.icon.isEmpty());
    EXPECT_TRUE(QFile::exists(QStringLiteral(KESTROVA_SOURCE_DIR "/data/icons/") + installed.icon + ".svg"));
    QDBusConnection service = QDBusConnection::connectToBus(address, "service");
    FakeNotificationService fake;
    ASSERT_TRUE(service.registerObject(DesktopNotifier::objectPath, &fake, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(DesktopNotifier::serviceName));

    DesktopNotifier notifier(QDBusConnection::connectToBus(address, "client"));
    // Runs once with a sound and once with an empty one, so the icon and the desktop-entry hint
    // must be sent either way; "before" lets each pass wait for its own call, not the earlier one.
    for (const char* sound : {"default", ""}) {
        NotificationRequest request;
        request.body = "Tue: light rain, Max 24°, Min 18°";
        request.sound = sound;
        const int before = fake.calls;
        EXPECT_TRUE(notifier.notify(request));
        QTRY_COMPARE_WITH_TIMEOUT(fake.calls, before + 1, kestrova::testing::waitCap);
        EXPECT_EQ(fake.icon, installed.icon) << sound;
        EXPECT_EQ(fake.hints.value("desktop-entry").toString(), installed.name) << sound;
        EXPECT_EQ(fake.appName, "Kestrova");
    }
}

// The fake's default capabilities make the first notifier escape &, <, > and the double quote into
// entities; once "body" is the only capability, the raw text must go through unchanged.
TEST_F(DesktopNotifierTest, ForecastTextIsEscapedOnlyForAServiceThatReadsMarkup) {
    QDBusConnection service = QDBusConnection::connectToBus(address, "service");
    FakeNotificationService fake;
    ASSERT_TRUE(service.registerObject(DesktopNotifier::objectPath, &fake, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(DesktopNotifier::serviceName));
    NotificationRequest request;
    request.body = "Rain & <a href=\"file:///etc\">wind</a>";

    DesktopNotifier markup(QDBusConnection::connectToBus(address, "client"));
    EXPECT_TRUE(markup.notify(request));
    QTRY_COMPARE_WITH_TIMEOUT(fake.calls, 1, kestrova::testing::waitCap);
    EXPECT_EQ(fake.body, "Rain &amp; &lt;a href=&quot;file:///etc&quot;&gt;wind&lt;/a&gt;");

    // The capability list now leaves out body markup.
    fake.capabilities = {"body"};
    // connectToBus with the existing name "client" gives back the connection already open, and a
    // second notifier is built on it after the change; the test expects this one to send the body
    // as it is.
    DesktopNotifier plain(QDBusConnection::connectToBus(address, "client"));
    EXPECT_TRUE(plain.notify(request));
    QTRY_COMPARE_WITH_TIMEOUT(fake.calls, 2, kestrova::testing::waitCap);
    EXPECT_EQ(fake.body, request.body);
}

// No fake is registered on this bus, so serviceAvailable and notify both report false.
TEST_F(DesktopNotifierTest, WithoutTheServiceTheReminderIsOnlyLogged) {
    DesktopNotifier notifier(QDBusConnection::connectToBus(address, "client"));
    EXPECT_FALSE(notifier.serviceAvailable());
    NotificationRequest request;
    request.body = "Wed: clear sky, Max 30°, Min 21°";
    EXPECT_FALSE(notifier.notify(request));
}

// A watched service is followed without a blocking call: absent first, then there when its
// name appears, gone again when it leaves.
TEST_F(DesktopNotifierTest, AWatchedServiceIsSeenWhenItComesAndWhenItGoes) {
    // The expected list is compared whole, so each transition must be reported exactly once: no
    // duplicate reports and no missed state.
    DesktopNotifier notifier(QDBusConnection::connectToBus(address, "client"));
    QList<bool> seen;
    notifier.watchService([&](bool available) { seen.append(available); });
    // The first report is awaited through the event loop: watchService hands over the initial
    // state later, not from within the call.
    QTRY_COMPARE_WITH_TIMEOUT(seen, QList<bool>{false}, kestrova::testing::waitCap);
    EXPECT_FALSE(notifier.serviceAvailable());

    QDBusConnection service = QDBusConnection::connectToBus(address, "service");
    FakeNotificationService fake;
    ASSERT_TRUE(service.registerObject(DesktopNotifier::objectPath, &fake, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(DesktopNotifier::serviceName));
    QTRY_COMPARE_WITH_TIMEOUT(seen, (QList<bool>{false, true}), kestrova::testing::waitCap);
    EXPECT_TRUE(notifier.serviceAvailable());

    ASSERT_TRUE(service.unregisterService(DesktopNotifier::serviceName));
    QTRY_COMPARE_WITH_TIMEOUT(seen, (QList<bool>{false, true, false}), kestrova::testing::waitCap);
    EXPECT_FALSE(notifier.serviceAvailable());
}

// Many desktops start their notification daemon only when the bus gets the first call
// for it. A private bus that knows how to start this test program as the service: the
// reminder must reach it, not end on the console.
TEST(DesktopNotifierActivation, AServiceTheBusStartsOnDemandGetsTheReminder) {
    // Builds a throwaway bus whose services directory holds a .service file that tells the bus to
    // start this very test binary, filtered to the disabled serve test, whenever
    // org.freedesktop.Notifications is first called; the policy lets anything own names and send
    // messages, and the start timeout is 60000 ms.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString services = dir.filePath("services");
    ASSERT_TRUE(QDir().mkpath(services));
    QFile unit(services + "/org.freedesktop.Notifications.service");
    ASSERT_TRUE(unit.open(QIODevice::WriteOnly));
    unit.write(("[D-BUS Service]\nName=org.freedesktop.Notifications\nExec=\"" +
                QCoreApplication::applicationFilePath() +
                "\" --gtest_also_run_disabled_tests "
                "--gtest_filter=DesktopNotifierActivation.DISABLED_ServeWhenStartedByTheBus\n")
                   .toUtf8());
    unit.close();
    QFile config(dir.filePath("bus.conf"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(
        ("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig><type>session</type><listen>unix:tmpdir=" +
         dir.path() + "</listen><auth>EXTERNAL</auth><servicedir>" + services +
         "</servicedir><policy context=\"default\"><allow send_destination=\"*\"/><allow eavesdrop=\"true\"/>"
         "<allow own=\"*\"/></policy>"
         "<limit name=\"service_start_timeout\">60000</limit></busconfig>\n")
            .toUtf8());
    config.close();

    const QString received = dir.filePath("received.txt");
    QProcess daemon;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set on the daemon so the service it starts inherits it and knows which file to write.
    env.insert("KESTROVA_TEST_NOTIFICATION_OUT", received);  // handed on to the started service
    daemon.setProcessEnvironment(env);
    daemon.setProgram("dbus-daemon");
    // --nofork keeps the daemon as the process QProcess tracks; --print-address writes the bus
    // address as the first line on stdout, which is read next.
    daemon.setArguments({"--config-file=" + config.fileName(), "--nofork", "--print-address"});
    daemon.start();
    // waitForStarted fails when the program cannot be found, so a missing dbus-daemon skips the
    // test instead of failing it.
    if (!daemon.waitForStarted(5000)) GTEST_SKIP() << "dbus-daemon is not installed";
    ASSERT_TRUE(daemon.waitForReadyRead(5000));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    ASSERT_FALSE(address.isEmpty());

    {
        QDBusConnection client = QDBusConnection::connectToBus(address, "activating-client");
        ASSERT_TRUE(client.isConnected());
        // Nobody owns the name yet, so serviceAvailable being true has to come from the bus
        // knowing it can start the service, not from a current owner.
        ASSERT_FALSE(client.interface()->isServiceRegistered(DesktopNotifier::serviceName).value());
        DesktopNotifier notifier(client);
        EXPECT_TRUE(notifier.serviceAvailable());
        NotificationRequest request;
        request.body = "Thu: haze, Max 35°, Min 27°";
        EXPECT_TRUE(notifier.notify(request));
        // The started service writes a .part file and renames it, so once the final name exists
        // its contents are complete.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(received), 15000);
        QFile file(received);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(file.readAll()), request.body);
    }
    // Disconnecting comes after the scope closes, once the notifier and the connection object are
    // gone; the daemon is stopped only after that.
    QDBusConnection::disconnectFromBus("activating-client");
    daemon.terminate();
    daemon.waitForFinished(3000);
}

// Run only by the bus of the test above, as the notification service it starts.
TEST(DesktopNotifierActivation, DISABLED_ServeWhenStartedByTheBus) {
    // The bus sets DBUS_STARTER_ADDRESS in the environment of any process it starts; when this
    // test is run by hand with the disabled tests enabled, both variables are empty and it skips.
    const QString out = qEnvironmentVariable("KESTROVA_TEST_NOTIFICATION_OUT");
    const QString address = qEnvironmentVariable("DBUS_STARTER_ADDRESS");
    if (out.isEmpty() || address.isEmpty()) GTEST_SKIP() << "only started by a bus";
    {
        QDBusConnection bus = QDBusConnection::connectToBus(address, "started-service");
        ASSERT_TRUE(bus.isConnected());
        FakeNotificationService fake;
        ASSERT_TRUE(bus.registerObject(DesktopNotifier::objectPath, &fake, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService(DesktopNotifier::serviceName));
        // Waits up to 30 s for the one Notify call that the activating test sends.
        QTRY_COMPARE_WITH_TIMEOUT(fake.calls, 1, 30000);
        kestrova::testing::drainMainQueue();  // lets the answer to Notify go out
        // Writing to a side file and renaming it keeps the waiting test from reading half a body.
        QFile file(out + ".part");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fake.body.toUtf8());
        file.close();
        QFile::rename(out + ".part", out);
    }
    QDBusConnection::disconnectFromBus("started-service");
}

TEST(DesktopNotifierNoBus, AnUnconnectedBusOnlyLogs) {
    // A QDBusConnection made from an empty name has never been connected, so both the availability
    // check and delivery report false.
    DesktopNotifier notifier{QDBusConnection(QString())};
    EXPECT_FALSE(notifier.serviceAvailable());
    EXPECT_FALSE(notifier.notify(NotificationRequest{}));
}

}  // namespace
