// A private session bus (dbus-daemon) and a stand-in for the desktop's notification
// service, shared by the notifier and the reminder agent tests.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <optional>

class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Every notification shown, oldest first, and the last one's details.
    QStringList summaries, bodies;
    QString summary, body;
    QString appName, icon;
    QStringList actions;
    QVariantMap hints;
    int calls = 0;
    QStringList capabilities{"body", "body-markup", "actions"};

public slots:
    QStringList GetCapabilities() { return capabilities; }

    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summaryText,
                const QString& bodyText, const QStringList& actionList, const QVariantMap& hintMap,
                int timeout) {
        Q_UNUSED(replacesId);
        Q_UNUSED(timeout);
        ++calls;
        this->appName = appName;
        this->icon = icon;
        summaries << summaryText;
        bodies << bodyText;
        summary = summaryText;
        body = bodyText;
        actions = actionList;
        hints = hintMap;
        return uint(calls);
    }
};

// The desktop entry that the install rules copy, as data/ holds it: its name without
// ".desktop" and the icon it names.
struct InstalledDesktopEntry {
    QString name, icon;
};
inline InstalledDesktopEntry installedDesktopEntry() {
    const QDir data(QStringLiteral(KESTROVA_SOURCE_DIR "/data"));
    const QStringList entries = data.entryList({"*.desktop"}, QDir::Files);
    if (entries.size() != 1) return {};
    InstalledDesktopEntry entry{QFileInfo(entries.first()).completeBaseName(), QString()};
    QFile file(data.filePath(entries.first()));
    if (!file.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("Icon=")) entry.icon = QString::fromUtf8(line.mid(5)).trimmed();
    return entry;
}

// Starts a session bus of its own and reads its address: none when the program cannot be
// started (the caller skips: the machine has no D-Bus), empty when it gave no address. The
// bus reads none of the machine's service files, so no notification service installed here
// (dunst, say) can be started on it: the tests decide whether there is one.
inline std::optional<QString> startPrivateBus(QProcess& daemon) {
    static QTemporaryDir dir;
    const QString config = dir.filePath("bus.conf");
    if (!QFile::exists(config)) {
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) return QString();
        const QByteArray text =
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:tmpdir=" +
            QDir::tempPath().toUtf8() +
            "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
        if (file.write(text) != text.size() || !file.flush()) return QString();
    }
    daemon.setProgram("dbus-daemon");
    daemon.setArguments({"--config-file=" + config, "--nofork", "--print-address"});
    daemon.start();
    if (!daemon.waitForStarted(5000)) return std::nullopt;
    if (!daemon.waitForReadyRead(5000)) return QString();
    return QString::fromUtf8(daemon.readLine()).trimmed();
}
