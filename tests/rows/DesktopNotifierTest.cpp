// Delivery through org.freedesktop.Notifications on a private session bus with a stand-in
// notification service, and the console-only path when no service is there.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTest>

#include "Platform/Notifications/DesktopNotifier.h"

using namespace kestrova;

// Serves the two notification methods the notifier calls. Notify counts calls and keeps the text,
// actions and hints of the last call. The reported capabilities can be changed between notifiers.
class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QString summary, body;
    QStringList actions;
    QVariantMap hints;
    int calls = 0;
    // Advertising "body-markup" makes the notifier escape body text as markup.
    QStringList capabilities{"body", "body-markup", "actions"};

public slots:
    QStringList GetCapabilities() { return capabilities; }

    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summaryText,
                const QString& bodyText, const QStringList& actionList, const QVariantMap& hintMap,
                int timeout) {
        Q_UNUSED(appName);
        Q_UNUSED(replacesId);
        Q_UNUSED(icon);
        Q_UNUSED(timeout);
        ++calls;
        summary = summaryText;
        body = bodyText;
        actions = actionList;
        hints = hintMap;
        return 7;
    }
};

namespace {

class DesktopNotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A private session daemon keeps the tests off the user's own bus; with --print-address it
        // writes the bus address as its first line of output.
        daemon.setProgram("dbus-daemon");
        daemon.setArguments({"--session", "--nofork", "--print-address"});
        daemon.start();
        // When the daemon program cannot start, the test is skipped rather than failed.
        if (!daemon.waitForStarted(5000)) GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(daemon.waitForReadyRead(5000));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
    }
    void TearDown() override {
        // Both named connections are dropped before the daemon stops, so each test connects
        // afresh.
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

TEST_F(DesktopNotifierTest, SendsTheReminderToTheNotificationService) {
    // The service side registers the object at the notifier's object path and then claims the
    // well-known name that serviceAvailable looks for.
    QDBusConnection service = QDBusConnection::connectToBus(address, "service");
    ASSERT_TRUE(service.isConnected());
    FakeNotificationService fake;
    ASSERT_TRUE(service.registerObject(DesktopNotifier::objectPath, &fake, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(DesktopNotifier::serviceName));

    DesktopNotifier notifier(QDBusConnection::connectToBus(address, "client"));
    EXPECT_TRUE(notifier.serviceAvailable());
    NotificationRequest request;
    request.body = "Tue: light rain, Max 24°, Min 18°";
    request.action = "Show";
    request.sound = "default";
    EXPECT_TRUE(notifier.notify(request));
    // The call reaches the fake through the daemon, so the test waits up to five seconds for the
    // count to reach 1.
    QTRY_COMPARE_WITH_TIMEOUT(fake.calls, 1, 5000);
    EXPECT_EQ(fake.body, request.body);
    EXPECT_EQ(fake.summary, "Kestrova");
    // Under the notification specification, actions come as key and label pairs. "default" is the
    // key for clicking the notification itself, here labelled with the request's action text.
    EXPECT_EQ(fake.actions, (QStringList{"default", "Show"}));
    // The request's sound is passed as a "sound-name" hint.
    EXPECT_TRUE(fake.hints.contains("sound-name"));
}

TEST_F(DesktopNotifierTest, ForecastTextIsEscapedOnlyForAServiceThatReadsMarkup) {
    QDBusConnection service = QDBusConnection::connectToBus(address, "service");
    FakeNotificationService fake;
    ASSERT_TRUE(service.registerObject(DesktopNotifier::objectPath, &fake, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(DesktopNotifier::serviceName));
    NotificationRequest request;
    request.body = "Rain & <a href=\"file:///etc\">wind</a>";

    DesktopNotifier markup(QDBusConnection::connectToBus(address, "client"));
    EXPECT_TRUE(markup.notify(request));
    QTRY_COMPARE_WITH_TIMEOUT(fake.calls, 1, 5000);
    // With markup advertised, &, <, > and " become entities, so a link in forecast text shows as
    // plain text.
    EXPECT_EQ(fake.body, "Rain &amp; &lt;a href=&quot;file:///etc&quot;&gt;wind&lt;/a&gt;");

    fake.capabilities = {"body"};
    // A notifier made after the service stops listing "body-markup" sends the body unchanged.
    DesktopNotifier plain(QDBusConnection::connectToBus(address, "client"));
    EXPECT_TRUE(plain.notify(request));
    QTRY_COMPARE_WITH_TIMEOUT(fake.calls, 2, 5000);
    EXPECT_EQ(fake.body, request.body);
}

TEST_F(DesktopNotifierTest, WithoutTheServiceTheReminderIsOnlyLogged) {
    DesktopNotifier notifier(QDBusConnection::connectToBus(address, "client"));
    // The bus is up but nothing owns the notification name, so notify reports false.
    EXPECT_FALSE(notifier.serviceAvailable());
    NotificationRequest request;
    request.body = "Wed: clear sky, Max 30°, Min 21°";
    EXPECT_FALSE(notifier.notify(request));
}

TEST(DesktopNotifierNoBus, AnUnconnectedBusOnlyLogs) {
    // This connection was never opened and is not connected, so neither check reaches a bus.
    DesktopNotifier notifier{QDBusConnection(QString())};
    EXPECT_FALSE(notifier.serviceAvailable());
    EXPECT_FALSE(notifier.notify(NotificationRequest{}));
}

}  // namespace

#include "DesktopNotifierTest.moc"
