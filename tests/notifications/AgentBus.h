// A private session bus (dbus-daemon) with a stand-in notification service, folders of
// its own for the reminder store and the autostart entry, and the application binary run
// in its agent mode on that bus.
#pragma once

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "Platform/Notifications/DesktopNotifier.h"
#include "Platform/Notifications/NotificationRequest.h"
#include "Platform/Notifications/ReminderStore.h"
#include "PrivateBus.h"
#include "Waits.h"

class AgentBus : public ::testing::Test {
protected:
    static constexpr const char* busName = "com.kestrova.weather.Reminders";

    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        const std::optional<QString> started = startPrivateBus(daemon);
        if (!started) GTEST_SKIP() << "dbus-daemon is not installed";
        address = *started;
        ASSERT_FALSE(address.isEmpty());
        // The agent's texts go out as plain text.
        fake.capabilities = {"body"};
        client =
            std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "agent-test-client"));
        ASSERT_TRUE(client->isConnected());
    }

    void TearDown() override {
        for (auto& p : agents)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(3000);
            }
        agents.clear();
        client.reset();
        QDBusConnection::disconnectFromBus("agent-test-client");
        QDBusConnection::disconnectFromBus("agent-test-service");
        QDBusConnection::disconnectFromBus("agent-test-window");
        QDBusConnection::disconnectFromBus("agent-test-agent");
        if (daemon.state() != QProcess::NotRunning) {
            daemon.terminate();
            daemon.waitForFinished(3000);
        }
    }

    // The stand-in notification service on the private bus.
    void startNotificationService() {
        QDBusConnection service = QDBusConnection::connectToBus(address, "agent-test-service");
        ASSERT_TRUE(service.isConnected());
        ASSERT_TRUE(service.registerObject(kestrova::DesktopNotifier::objectPath, &fake,
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(kestrova::DesktopNotifier::serviceName));
    }

    QString storePath() const { return home.filePath("data/Kestrova/reminders.json"); }
    QString entryPath() const {
        return home.filePath("config/autostart/com.kestrova.weather-reminders.desktop");
    }
    static double now() { return QDateTime::currentMSecsSinceEpoch() / 1000.0; }

    static kestrova::NotificationRequest reminder(const QString& body, double fireDate) {
        kestrova::NotificationRequest r;
        r.identifier = body;
        r.body = body;
        r.fireDate = fireDate;
        r.timeZone = "UTC";
        r.action = "Show";
        r.sound = "default";
        r.badge = 1;
        return r;
    }
    void schedule(const QList<kestrova::NotificationRequest>& list) {
        kestrova::ReminderStore store(storePath());
        ASSERT_TRUE(store.update([&](kestrova::ReminderStore::Contents& c) { c.pending = list; }));
    }

    // "Kestrova --reminder-agent" on the private bus, with no display at all.
    QProcess* startAgent() {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", address);
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("TZ", "UTC");
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(KESTROVA_BINARY), {"--reminder-agent"});
        EXPECT_TRUE(process->waitForStarted(5000));
        agents.push_back(std::move(process));
        return agents.back().get();
    }
    // Waits until the notifications sent on the connection before now have reached the
    // stand-in service: messages of one connection keep their order, so a call sent behind
    // them is answered after they were handled.
    void drainNotificationsFrom(const QDBusConnection& bus) {
        const QDBusMessage call = QDBusMessage::createMethodCall(
            kestrova::DesktopNotifier::serviceName, kestrova::DesktopNotifier::objectPath,
            "org.freedesktop.Notifications", "GetCapabilities");
        const QDBusPendingCall pending = bus.asyncCall(call);
        ASSERT_TRUE(kestrova::testing::waitUntil([&] { return pending.isFinished(); }));
    }
    // The same for the running agent: a reply from its connection comes behind what it
    // sent before, and a call behind that reply behind those messages.
    void drainAgentNotifications() {
        ASSERT_TRUE(busNameOwned());
        const QDBusPendingCall ping = client->asyncCall(
            QDBusMessage::createMethodCall(busName, "/", "org.freedesktop.DBus.Peer", "Ping"));
        ASSERT_TRUE(kestrova::testing::waitUntil([&] { return ping.isFinished(); }));
        drainNotificationsFrom(*client);
    }
    bool busNameOwned() const { return client->interface()->isServiceRegistered(busName).value(); }
    static bool ended(QProcess* p) { return p->state() == QProcess::NotRunning; }

    QTemporaryDir home;
    QProcess daemon;
    QString address;
    std::unique_ptr<QDBusConnection> client;
    FakeNotificationService fake;
    std::vector<std::unique_ptr<QProcess>> agents;
};
