#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "Platform/Notifications/AutostartEntry.h"
#include "Platform/Notifications/DesktopNotifier.h"
#include "Platform/Notifications/NotificationRequest.h"
#include "Platform/Notifications/ReminderStore.h"

namespace kestrova {

// The application's local notifications: permission, pending requests and delivered
// notifications. Pending requests live in a ReminderStore file; while the application
// runs, each one is delivered when its fire date comes, through the desktop's
// notification service. Of the requests whose fire date has passed (also while the
// application was not running), only the latest one of the current day is delivered,
// marked with its time when it is no longer on time, and the others are dropped
// (planDueReminders). Delivery removes the request from the pending list in the same
// write that records it as delivered, so it is shown once.
// With an autostart entry set, the entry exists exactly while requests are pending, so the
// reminder agent delivers them after the window has closed. Main thread only.
class UserNotificationCenter : public QObject {
    Q_OBJECT
public:
    enum AuthorizationOption { Badge = 1, Sound = 2, Alert = 4 };
    using Clock = std::function<double()>;  // seconds since 1970

    // The application's centre on the default store and the session bus; delivery starts
    // on first use.
    // The application's centre (made on first use). While held, it first ends the hold, so
    // that the work waiting for the release keeps its place before anything asked later.
    static UserNotificationCenter& current();
    // Tests: current() returns this centre until it is reset with nullptr.
    static void setCurrentForTesting(UserNotificationCenter* center);

    // Start-up: the work that answers nothing (delivering the reminders missed while the
    // application was closed, replacing the pending ones) may wait until the window has
    // shown its first frame. hold() makes whenReleased() keep such work, in order, until
    // release() runs it (or current() is asked for first). Main thread only.
    static void hold();
    static void release();
    static bool isHeld();
    static void whenReleased(std::function<void()> work);
    // The window's end, once, as the application quits: the work still held runs, then the
    // window gives delivery back to the reminder agent (when its centre was made).
    static void handOverAtQuit();

    UserNotificationCenter(const QString& storePath, Clock clock, std::unique_ptr<DesktopNotifier> notifier,
                           QObject* parent = nullptr);
    ~UserNotificationCenter() override;

    // The desktop asks nobody, so permission is always granted; the completion runs later
    // on the main thread with (granted, error text).
    void requestAuthorization(int options, std::function<void(bool, QString)> completion);

    // Adds (or, with the same identifier, replaces) a pending request; an empty identifier
    // gets a new one. False when the store could not be written.
    bool add(NotificationRequest request);
    QList<NotificationRequest> pendingNotificationRequests() const;
    QList<DeliveredNotification> deliveredNotifications() const;
    void removeAllPendingNotificationRequests();
    void removeAllDeliveredNotifications();

    // Runs the changes (adds and removals) and writes them to the store in one go at the
    // end, so replacing a whole set of reminders costs one write, and none when it is the set
    // pending already (requests added without an identifier then keep the ones they had).
    // Inside, add() reports success before the write; reads see the changes made so far.
    void performBatch(const std::function<void()>& changes);

    // Delivers every pending request that is due now and arms the timer for the next one.
    // Returns the number delivered.
    int deliverDueRequests();
    // Starts timed delivery: due requests (also those missed while not running) are
    // delivered now, later ones when their time comes.
    void startDelivery();
    const ReminderStore& store() const { return reminders; }
    // The entry kept in step with the pending list after every write (none by default).
    void setAutostartEntry(std::optional<AutostartEntry> entry);
    // The zone whose calendar day decides which missed reminders are dropped (the system's).
    void setTimeZone(const QTimeZone& timeZone) {
        zone = timeZone.isValid() ? timeZone : QTimeZone::systemTimeZone();
    }
    // Milliseconds until the next delivery attempt, or -1 when none is armed.
    int millisecondsToNextDelivery() const { return timer.isActive() ? timer.remainingTime() : -1; }

    // While another running copy holds the store, delivery waits this long before it tries
    // again, instead of blocking the window on the lock over and over.
    static constexpr int lockedStoreRetryMilliseconds = 30000;
    // Changes made while another copy holds the store are kept (reads include them) and
    // written from the event loop once it is free, trying again this often.
    static constexpr int lockedStoreSaveRetryMilliseconds = 1000;

signals:
    void notificationDelivered(const kestrova::NotificationRequest& request);

private:
    using Change = std::function<void(ReminderStore::Contents&)>;
    bool apply(Change change);
    bool write(const Change& change);
    // Writes the changes waiting for the lock (write() adds its own last), in order and in one
    // go; false while they still wait, with *locked saying whether the lock is why.
    bool writeUnsaved(bool* locked = nullptr);
    // Writes the changes a batch has queued so far, in one go.
    void writeQueued();
    ReminderStore::Contents contents() const;
    void armTimer();

    ReminderStore reminders;
    Clock clock;
    QTimeZone zone = QTimeZone::systemTimeZone();
    std::optional<AutostartEntry> autostart;
    std::unique_ptr<DesktopNotifier> notifier;
    QTimer timer;
    bool delivering = false;
    bool batching = false;
    QList<Change> queued;
    QList<Change> unsaved;  // in order, waiting for another copy to free the store
    QTimer saveTimer;
    QSet<QString> madeInBatch;  // identifiers add() made up for requests of the batch
};

}  // namespace kestrova
