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
    // The file's contents; empty when there is no file. A file that is not a store (not
    // JSON, or lists of another shape) is moved aside to "<file>.corrupt-<UTC time>", a name
    // of its own, so no write erases it and no later corrupt file replaces it.
    Contents read() const;
    // Applies the change to the current contents and writes them when they differ from what
    // was there; false (and nothing changed on disk) when the file could not be locked, read
    // or written.
    bool update(const std::function<void(Contents&)>& change);

    // While one lives, the reads and changes of every store of the file made on this thread
    // go on under this one lock of it, instead of taking the lock for each: taking it writes
    // and syncs the lock file. For a run of changes that belong together (the launch's). When
    // the lock is busy, each of them takes it as before. Holds nest; the outermost frees it.
    class Hold {
    public:
        explicit Hold(QString filePath);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        QString path;
    };

private:
    // False when a file is there that could neither be read nor moved aside.
    bool readUnlocked(Contents& contents) const;
    bool moveAside() const;
    bool writeUnlocked(const Contents& contents);
    QString path;
};

}  // namespace kestrova
