// A private session bus (dbus-daemon) and a stand-in for the desktop's notification
// service, shared by the notifier and the reminder agent tests.
#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Every notification shown, oldest first, and the last one's details.
    QStringList summaries, bodies;
    QString summary, body;
    QStringList actions;
    QVariantMap hints;
    int calls = 0;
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
        summaries << summaryText;
        bodies << bodyText;
        summary = summaryText;
        body = bodyText;
        actions = actionList;
        hints = hintMap;
        return uint(calls);
    }
};

// Starts "dbus-daemon --session" and reads its address: none when the program cannot be
// started (the caller skips: the machine has no D-Bus), empty when it gave no address.
inline std::optional<QString> startPrivateBus(QProcess& daemon) {
    daemon.setProgram("dbus-daemon");
    daemon.setArguments({"--session", "--nofork", "--print-address"});
    daemon.start();
    if (!daemon.waitForStarted(5000)) return std::nullopt;
    if (!daemon.waitForReadyRead(5000)) return QString();
    return QString::fromUtf8(daemon.readLine()).trimmed();
}
