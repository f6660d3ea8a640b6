/*
 * Writes, inspects and removes one desktop autostart entry file. contents builds the entry's text
 * with the program quoted for the Exec key, and isTurnedOff scans an existing file for the keys
 * that disable it. sync ties them together: it leaves a turned-off file alone, removes the file
 * when it is not wanted, and otherwise writes only when the file's bytes differ from the expected
 * text.
 */
#include "Platform/Notifications/AutostartEntry.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "Platform/Foundation/DurableFile.h"
#include "Platform/Notifications/Logging.h"

namespace kestrova {

namespace {

// An entry is a few hundred bytes; a bigger file is not ours to parse.
constexpr qint64 maxEntrySize = 64 * 1024;

// The program as one quoted argument of an Exec key: inside the quotes ", `, $ and \ take a
// backslash, and then every backslash is doubled again for the string value; % is doubled.
QString quotedExecArgument(const QString& program) {
    QString quoted;
    for (const QChar c : program) {
        // Worked example: a$b becomes a\\$b, with two backslashes before the dollar, and a single
        // backslash becomes four, because both branches add to it.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += QStringLiteral("\\\\");
        if (c == u'\\')
            quoted += QStringLiteral("\\\\");
        else if (c == u'%')
            quoted += QStringLiteral("%%");
        else
            quoted += c;
    }
    return u'"' + quoted + u'"';
}

}  // namespace

AutostartEntry::AutostartEntry(QString filePath, QString program)
    : path(std::move(filePath)), program(std::move(program)) {}

QString AutostartEntry::defaultPath(const QString& applicationId) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/autostart/" +
           applicationId + "-reminders.desktop";
}

bool AutostartEntry::exists() const { return QFileInfo::exists(path); }

bool AutostartEntry::isTurnedOff() const {
    QFile file(path);
    // A missing or unreadable file counts as not turned off.
    if (!file.open(QIODevice::ReadOnly)) return false;
    // Only the first maxEntrySize bytes are scanned, so a key past them is not seen.
    const QByteArray text = file.read(maxEntrySize);
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        const int eq = line.indexOf('=');
        // Lines without '=', such as the group header, are skipped; a key in any group counts.
        if (eq < 0) continue;
        const QByteArray key = line.left(eq).trimmed();
        // The value is lowered, so "True" and "FALSE" match as well.
        const QByteArray value = line.mid(eq + 1).trimmed().toLower();
        if (key == "Hidden" && value == "true") return true;
        if (key == "X-GNOME-Autostart-enabled" && value == "false") return true;
    }
    return false;
}

QString AutostartEntry::contents(const QString& program) {
    if (program.isEmpty()) return {};
    for (const QChar c : program)
        if (c.category() == QChar::Other_Control) return {};
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Kestrova reminders\n"
               "Name[ar]=تذكيرات Kestrova\n"
               "Comment=Shows the daily forecast reminders while the Kestrova window is closed\n"
               "Comment[ar]=يعرض تذكيرات توقعات الطقس اليومية والنافذة مغلقة\n"
               "Exec=") +
           quotedExecArgument(program) +
           QStringLiteral(
               " --reminder-agent\n"
               "Terminal=false\n"
               "NoDisplay=true\n"
               "X-GNOME-Autostart-enabled=true\n");
}

bool AutostartEntry::sync(bool wanted) const {
    // A turned-off entry reports success for either wish and is never touched.
    if (isTurnedOff()) return true;
    if (!wanted) {
        // Nothing to remove counts as success.
        if (!exists() || QFile::remove(path)) return true;
        qCWarning(lcNotifications).noquote() << "reminders: cannot remove the autostart entry" << path;
        return false;
    }
    const QByteArray text = contents(program).toUtf8();
    if (text.isEmpty()) {
        qCWarning(lcNotifications).noquote() << "reminders: no autostart entry for a program path with control characters";
        return false;
    }
    QFile current(path);
    // Reading one byte past the limit keeps a longer file from comparing equal; an identical file
    // is left unwritten.
    if (current.open(QIODevice::ReadOnly) && current.read(maxEntrySize + 1) == text) return true;
    current.close();
    QString failure;
    // On failure, the reason is put into failure for the warning.
    if (DurableFile::replace(path, text, &failure)) return true;
    qCWarning(lcNotifications).noquote()
        << "reminders: cannot write the autostart entry" << path << "-" << failure;
    return false;
}

}  // namespace kestrova
