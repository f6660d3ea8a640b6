#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "Platform/Notifications/NotificationRequest.h"

namespace kestrova {

// The pending and delivered notifications in one JSON file, so reminders survive a
// restart. Every change is a locked read-modify-write of the whole file, written
// atomically, so two running copies of the application never deliver one reminder twice.
class ReminderStore {
public:
    struct Contents {
        QList<NotificationRequest> pending;
        QList<DeliveredNotification> delivered;
    };

    explicit ReminderStore(QString filePath);
    // "$XDG_DATA_HOME/Kestrova/reminders.json".
    static QString defaultPath();

    QString filePath() const { return path; }
    // The file's contents; empty when there is no file. A file that cannot be read as a
    // store is moved aside to "<file>.corrupt" so the next write does not erase it silently.
    Contents read() const;
    // Applies the change to the current contents and writes them when they differ from what
    // was there; false (and nothing changed on disk) when the file could not be locked or
    // written.
    bool update(const std::function<void(Contents&)>& change);

private:
    Contents readUnlocked() const;
    bool writeUnlocked(const Contents& contents);
    QString path;
};

}  // namespace kestrova
