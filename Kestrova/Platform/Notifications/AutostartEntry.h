#pragma once

#include <QString>

namespace kestrova {

// The XDG autostart entry that starts the reminder agent at login
// ("$XDG_CONFIG_HOME/autostart/<application id>-reminders.desktop"). It exists while
// reminders are pending and is removed when none are. An entry the user turned off in the
// desktop's startup settings (Hidden=true or X-GNOME-Autostart-enabled=false) is left
// exactly as it is, and also keeps the window from starting the agent.
class AutostartEntry {
public:
    // program: the executable the entry starts with "--reminder-agent".
    AutostartEntry(QString filePath, QString program);
    static QString defaultPath(const QString& applicationId);

    QString filePath() const { return path; }
    bool exists() const;
    bool isTurnedOff() const;
    // The entry's text for the program; empty when the program path cannot be written
    // into an entry (a line break or other control character in it).
    static QString contents(const QString& program);
    // Writes the entry (wanted) or removes it; a turned-off entry is not touched. False
    // when the file could not be written or removed.
    bool sync(bool wanted) const;

private:
    QString path;
    QString program;
};

}  // namespace kestrova
