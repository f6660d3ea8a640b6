#include "Platform/Notifications/UserNotificationCenter.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDateTime>
#include <QPointer>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <utility>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Notifications/Logging.h"
#include "Platform/Notifications/ReminderAgent.h"
#include "Platform/Notifications/ReminderDelivery.h"

namespace kestrova {

namespace {
// The timer also wakes at least this often, so a clock change or a suspended machine
// never holds a due reminder back for long.
constexpr double maxWaitSeconds = 60;
}  // namespace

namespace {
QPointer<UserNotificationCenter> testCenter;
}  // namespace

void UserNotificationCenter::setCurrentForTesting(UserNotificationCenter* center) { testCenter = center; }

namespace {
struct StartHold {
    bool held = false;
    QList<std::function<void()>> waiting;
};
StartHold& startHold() {
    static StartHold hold;
    return hold;
}
// What the window's centre does at the window's end; set when that centre is made.
std::function<void()>& windowHandOver() {
    static std::function<void()> handOver;
    return handOver;
}
}  // namespace

void UserNotificationCenter::hold() { startHold().held = true; }

bool UserNotificationCenter::isHeld() { return startHold().held; }

void UserNotificationCenter::release() {
    StartHold& h = startHold();
    if (!h.held) return;
    h.held = false;
    const QList<std::function<void()>> waiting = std::move(h.waiting);
    h.waiting.clear();
    if (waiting.isEmpty()) return;
    // The launch's reminder work (opening the store, the delivery pass, the first answer's
    // reminders in place of the pending ones) goes on under one lock of the store, not one
    // for each step, and its changes are written together: a launch that schedules again
    // what the last one left pending leaves the file as it was.
    const ReminderStore::Hold lock(testCenter ? testCenter->store().filePath() : ReminderStore::defaultPath());
    current().performBatch([&] {
        for (const std::function<void()>& work : waiting) work();
    });
}

void UserNotificationCenter::handOverAtQuit() {
    release();
    if (const std::function<void()> handOver = std::exchange(windowHandOver(), {})) handOver();
}

void UserNotificationCenter::whenReleased(std::function<void()> work) {
    if (!work) return;
    if (startHold().held)
        startHold().waiting.append(std::move(work));
    else
        work();
}

UserNotificationCenter& UserNotificationCenter::current() {
    release();
    if (testCenter) return *testCenter;
    static UserNotificationCenter* center = [] {
        auto* c = new UserNotificationCenter(
            ReminderStore::defaultPath(), [] { return kestrova::Clock::now().timeIntervalSince1970; },
            std::make_unique<DesktopNotifier>());
        // Only the application's own window (not a test program) takes part in the hand-over
        // to the reminder agent.
        if (ReminderAgent::isWindowProcess()) {
            const QString id = ReminderAgent::applicationId();
            const QString busName = ReminderAgent::busNameFor(id);
            const AutostartEntry entry(AutostartEntry::defaultPath(id),
                                       QCoreApplication::applicationFilePath());
            c->setAutostartEntry(entry);
            ReminderAgent::claimForWindow(QDBusConnection::sessionBus(), busName);
            // Run by the quit hook of the launch, not connected to aboutToQuit here: a centre
            // first made by that hook (a window closed while the start-up work was held)
            // would connect during the signal and never hear it.
            windowHandOver() = [c = QPointer<UserNotificationCenter>(c), entry, busName] {
                if (c)
                    ReminderAgent::startAfterWindow(QCoreApplication::applicationFilePath(),
                                                    QDBusConnection::sessionBus(), busName, c->store(),
                                                    entry);
            };
        }
        c->startDelivery();
        return c;
    }();
    return *center;
}

UserNotificationCenter::UserNotificationCenter(const QString& storePath, Clock clock,
                                               std::unique_ptr<DesktopNotifier> notifier, QObject* parent)
    : QObject(parent), reminders(storePath), clock(std::move(clock)), notifier(std::move(notifier)) {
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, [this] { deliverDueRequests(); });
    saveTimer.setSingleShot(true);
    connect(&saveTimer, &QTimer::timeout, this, [this] {
        if (writeUnsaved() && (timer.isActive() || delivering)) armTimer();
    });
    // A last try before the window closes (and before the reminder agent reads the store).
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
            if (!writeUnsaved())
                qCWarning(lcNotifications) << "reminders: the store stayed locked; changes not saved";
        });
}

UserNotificationCenter::~UserNotificationCenter() = default;

void UserNotificationCenter::requestAuthorization(int options,
                                                  std::function<void(bool, QString)> completion) {
    Q_UNUSED(options);
    if (!completion) return;
    dispatchMain([completion = std::move(completion)] { completion(true, QString()); });
}

bool UserNotificationCenter::add(NotificationRequest request) {
    // A request given a new identifier here replaces nothing, so a batch of them stays linear.
    const bool fresh = request.identifier.isEmpty();
    if (fresh) {
        request.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (batching) madeInBatch.insert(request.identifier);
    }
    const bool ok = apply([request, fresh](ReminderStore::Contents& c) {
        if (!fresh)
            c.pending.removeIf([&](const NotificationRequest& r) { return r.identifier == request.identifier; });
        c.pending.append(request);
    });
    if (!batching && (timer.isActive() || delivering)) armTimer();
    return ok;
}

bool UserNotificationCenter::apply(Change change) {
    if (batching) {
        queued.append(std::move(change));
        return true;
    }
    return write(change);
}

bool UserNotificationCenter::write(const Change& change) {
    const bool first = unsaved.isEmpty();
    unsaved.append(change);
    bool locked = false;
    if (writeUnsaved(&locked)) return true;
    if (!locked) {
        unsaved.removeLast();
        if (unsaved.isEmpty()) saveTimer.stop();
        return false;
    }
    // Another copy holds the store: the change is kept, and written once the store is free.
    if (first) qCInfo(lcNotifications) << "reminders: the store is locked; saving when it is free";
    return true;
}

bool UserNotificationCenter::writeUnsaved(bool* locked) {
    if (unsaved.isEmpty()) return true;
    qsizetype pending = 0;
    const bool ok = reminders.update(
        [&](ReminderStore::Contents& c) {
            for (const Change& change : unsaved) change(c);
            pending = c.pending.size();
        },
        locked);
    if (ok) {
        unsaved.clear();
        saveTimer.stop();
        if (autostart) autostart->sync(pending > 0);
        return true;
    }
    if (!saveTimer.isActive()) saveTimer.start(lockedStoreSaveRetryMilliseconds);
    return false;
}

void UserNotificationCenter::setAutostartEntry(std::optional<AutostartEntry> entry) {
    autostart = std::move(entry);
    if (autostart) autostart->sync(!reminders.read().pending.isEmpty());
}

ReminderStore::Contents UserNotificationCenter::contents() const {
    ReminderStore::Contents c = reminders.read();
    for (const Change& change : unsaved) change(c);
    for (const Change& change : queued) change(c);
    return c;
}

void UserNotificationCenter::performBatch(const std::function<void()>& changes) {
    if (batching) {  // already inside one: it writes at its own end
        changes();
        return;
    }
    batching = true;
    changes();
    batching = false;
    writeQueued();
    if (timer.isActive() || delivering) armTimer();
}

namespace {
// When the requests pending after a batch are those pending before it, one for one, except
// for identifiers the batch made up for them, they keep the identifiers they had: the same
// reminders scheduled again are no change to the store.
void keepIdentifiers(const QList<NotificationRequest>& before, QList<NotificationRequest>& after,
                     const QSet<QString>& made) {
    if (before.size() != after.size()) return;
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (after[i] == before[i]) continue;
        if (!made.contains(after[i].identifier)) return;
        NotificationRequest same = after[i];
        same.identifier = before[i].identifier;
        if (!(same == before[i])) return;
    }
    for (qsizetype i = 0; i < after.size(); ++i) after[i].identifier = before[i].identifier;
}
}  // namespace

void UserNotificationCenter::writeQueued() {
    const QList<Change> list = std::move(queued);
    queued.clear();
    const QSet<QString> made = std::move(madeInBatch);
    madeInBatch.clear();
    if (list.isEmpty()) return;
    // By value: the change may wait for the store's lock.
    write([list, made](ReminderStore::Contents& c) {
        const QList<NotificationRequest> before = c.pending;
        for (const Change& change : list) change(c);
        keepIdentifiers(before, c.pending, made);
    });
}

QList<NotificationRequest> UserNotificationCenter::pendingNotificationRequests() const {
    return contents().pending;
}

QList<DeliveredNotification> UserNotificationCenter::deliveredNotifications() const {
    return contents().delivered;
}

void UserNotificationCenter::removeAllPendingNotificationRequests() {
    apply([](ReminderStore::Contents& c) { c.pending.clear(); });
}

void UserNotificationCenter::removeAllDeliveredNotifications() {
    apply([](ReminderStore::Contents& c) { c.delivered.clear(); });
}

int UserNotificationCenter::deliverDueRequests() {
    delivering = true;
    // The pass reads the file: changes a batch has made so far go there first, so that a
    // reminder cancelled before it is not shown.
    if (batching) writeQueued();
    // So do the changes waiting for the lock; while they wait, nothing is delivered.
    const DeliveryPass pass = writeUnsaved() ? takeDueReminders(reminders, clock(), zone) : DeliveryPass{};
    // Nothing is shown unless the store recorded it as delivered; a later wake retries.
    if (!pass.written) {
        timer.start(lockedStoreRetryMilliseconds);
        return 0;
    }
    if (autostart && pass.changed) autostart->sync(pass.remaining > 0);
    for (const NotificationRequest& r : pass.show) {
        if (notifier) notifier->notify(r);
        emit notificationDelivered(r);
    }
    armTimer();
    return int(pass.show.size());
}

void UserNotificationCenter::startDelivery() {
    if (delivering) return;
    // At once, so reminders missed while the application was closed are shown before the
    // caller goes on (the forecast screen's first answer replaces the pending ones after it).
    deliverDueRequests();
}

void UserNotificationCenter::armTimer() {
    const QList<NotificationRequest> pending = contents().pending;
    double wait = maxWaitSeconds;
    const double now = clock();
    for (const NotificationRequest& r : pending) wait = std::min(wait, std::max(0.0, r.fireDate - now));
    timer.start(int(std::ceil(wait * 1000)));
}

}  // namespace kestrova
