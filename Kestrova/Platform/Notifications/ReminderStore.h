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
    // The file's contents; empty when there is no file. A file that is not a store (not a
    // regular file, not JSON, lists of another shape, beyond the bounds of size, count and
    // depth) is moved aside to "<file>.corrupt-<UTC time>", a name of its own, so no write
    // erases it and no later corrupt file replaces it; a symbolic link is moved, not its
    // target. A read while another copy holds the lock reads the file without it, and leaves
    // an unreadable one for a locked change to move aside. Never waits for the lock.
    Contents read() const;
    // Applies the change to the current contents and writes them when they differ from what
    // was there; false (and nothing changed on disk) when the file could not be locked, read
    // or written. *locked, when given, says whether it was because another copy held the lock
    // (the change may then be tried again later). Never waits for the lock.
    bool update(const std::function<void(Contents&)>& change, bool* locked = nullptr);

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
    // False when a file is there that could neither be read nor moved aside; one that is not
    // a store is moved aside only with mayMoveAside (under the lock).
    bool readUnlocked(Contents& contents, bool mayMoveAside) const;
    bool moveAside() const;
    bool writeUnlocked(const Contents& contents);
    QString path;
};

}  // namespace kestrova
