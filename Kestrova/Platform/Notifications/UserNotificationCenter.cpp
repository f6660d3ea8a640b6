#include "Platform/Notifications/UserNotificationCenter.h"

#include <QDateTime>
#include <QPointer>
#include <QUuid>
#include <algorithm>
#include <cmath>

#include "Platform/Foundation/Dispatch.h"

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

UserNotificationCenter& UserNotificationCenter::current() {
    if (testCenter) return *testCenter;
    static UserNotificationCenter* center = [] {
        auto* c = new UserNotificationCenter(
            ReminderStore::defaultPath(), [] { return QDateTime::currentMSecsSinceEpoch() / 1000.0; },
            std::make_unique<DesktopNotifier>());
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
    if (fresh) request.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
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
    return reminders.update(change);
}

ReminderStore::Contents UserNotificationCenter::contents() const {
    ReminderStore::Contents c = reminders.read();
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
    const QList<Change> list = std::move(queued);
    queued.clear();
    if (!list.isEmpty())
        reminders.update([&](ReminderStore::Contents& c) {
            for (const Change& change : list) change(c);
        });
    if (timer.isActive() || delivering) armTimer();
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
    QList<NotificationRequest> due;
    const double now = clock();
    const bool written = reminders.update([&](ReminderStore::Contents& c) {
        due.clear();
        QList<NotificationRequest> later;
        for (const NotificationRequest& r : c.pending) {
            if (r.fireDate <= now) {
                due.append(r);
                c.delivered.append({r, now});
            } else {
                later.append(r);
            }
        }
        c.pending = later;
    });
    // Nothing is shown unless the store recorded it as delivered; a later wake retries.
    if (!written) {
        timer.start(lockedStoreRetryMilliseconds);
        return 0;
    }
    std::sort(due.begin(), due.end(), [](const NotificationRequest& a, const NotificationRequest& b) {
        return a.fireDate < b.fireDate;
    });
    for (const NotificationRequest& r : due) {
        if (notifier) notifier->notify(r);
        emit notificationDelivered(r);
    }
    armTimer();
    return int(due.size());
}

void UserNotificationCenter::startDelivery() {
    if (delivering) return;
    // At once, so reminders missed while the application was closed are shown before the
    // caller goes on (the forecast screen cancels the pending ones right after).
    deliverDueRequests();
}

void UserNotificationCenter::armTimer() {
    const QList<NotificationRequest> pending = reminders.read().pending;
    double wait = maxWaitSeconds;
    const double now = clock();
    for (const NotificationRequest& r : pending) wait = std::min(wait, std::max(0.0, r.fireDate - now));
    timer.start(int(std::ceil(wait * 1000)));
}

}  // namespace kestrova
