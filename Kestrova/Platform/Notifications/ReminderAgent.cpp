#include "Platform/Notifications/ReminderAgent.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDateTime>
#include <QPointer>
#include <QProcess>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Notifications/Logging.h"
#include "Platform/Notifications/ReminderDelivery.h"

namespace kestrova {

namespace {

bool windowProcess = false;

double systemClock() { return Clock::now().timeIntervalSince1970; }

const char* describe(ReminderAgent::Outcome outcome) {
    switch (outcome) {
        case ReminderAgent::Outcome::Running:
            return "running";
        case ReminderAgent::Outcome::NothingPending:
            return "no reminder pending";
        case ReminderAgent::Outcome::AnotherCopyDelivers:
            return "another copy delivers the reminders";
        case ReminderAgent::Outcome::TakenOver:
            return "the window delivers the reminders now";
        case ReminderAgent::Outcome::NoSessionBus:
            return "no session bus; trying again at the next login";
    }
    return "";
}

}  // namespace

ReminderAgent::Options ReminderAgent::defaultOptions() {
    Options o;
    const QString id = applicationId();
    o.storePath = ReminderStore::defaultPath();
    o.bus = QDBusConnection::sessionBus();
    o.busName = busNameFor(id);
    o.autostart.emplace(AutostartEntry::defaultPath(id), QCoreApplication::applicationFilePath());
    o.clock = systemClock;
    o.zone = QTimeZone::systemTimeZone();
    return o;
}

ReminderAgent::ReminderAgent(Options opts, QObject* parent)
    : QObject(parent),
      options(std::move(opts)),
      store(options.storePath),
      notifier(std::make_unique<DesktopNotifier>(options.bus)) {
    if (!options.clock) options.clock = systemClock;
    if (!options.zone.isValid()) options.zone = QTimeZone::systemTimeZone();
    connect(&timer, &WallClockTimer::timeout, this, &ReminderAgent::deliver);
}

ReminderAgent::~ReminderAgent() {
    if (owning && options.bus.isConnected()) options.bus.interface()->unregisterService(options.busName);
}

void ReminderAgent::start() {
    if (!options.bus.isConnected() || !options.bus.interface()) {
        finish(Outcome::NoSessionBus);
        return;
    }
    // A bus that goes away (the session ends, its daemon dies) takes every way of showing a
    // reminder with it: the agent leaves then, rather than idle until its next due time.
    options.bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
                        QStringLiteral("org.freedesktop.DBus.Local"), QStringLiteral("Disconnected"), this,
                        SLOT(busDisconnected()));
    QDBusConnectionInterface* bus = options.bus.interface();
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> claim =
        bus->registerService(options.busName, QDBusConnectionInterface::DontQueueService,
                             QDBusConnectionInterface::AllowReplacement);
    if (!claim.isValid() || claim.value() != QDBusConnectionInterface::ServiceRegistered) {
        finish(Outcome::AnotherCopyDelivers);
        return;
    }
    owning = true;
    connect(bus, &QDBusConnectionInterface::serviceUnregistered, this, [this](const QString& name) {
        if (name != options.busName || done) return;
        owning = false;
        finish(Outcome::TakenOver);
    });
    // The first pass runs on the bus's answer about the notification service, asked without
    // blocking; a service that comes later runs a pass when its name appears.
    notifier->watchService([this](bool) { deliver(); });
}

void ReminderAgent::busDisconnected() {
    owning = false;  // the name went with the connection
    finish(Outcome::NoSessionBus);
}

void ReminderAgent::deliver() {
    if (done) return;
    // Checked before the store hands anything over, so nothing is lost to a missing service:
    // the reminders that come due meanwhile stay pending, and the pass that runs when the
    // service appears shows the latest of them.
    awaitingService = !notifier->serviceAvailable();
    if (awaitingService) {
        if (!store.read().pending.isEmpty()) {
            qCInfo(lcNotifications).noquote()
                << "reminder agent: waiting for the desktop notification service";
            return;
        }
        if (options.autostart) options.autostart->sync(false);
        finish(Outcome::NothingPending);
        return;
    }
    const DeliveryPass pass = takeDueReminders(store, options.clock(), options.zone);
    if (!pass.written) {
        timer.startAt(systemClock() + lockedStoreRetrySeconds);
        return;
    }
    for (const NotificationRequest& r : pass.show) notifier->notify(r);
    if (pass.remaining == 0 || !pass.nextFireDate) {
        if (options.autostart) options.autostart->sync(false);
        finish(Outcome::NothingPending);
        return;
    }
    // The fire date is a moment of the wall clock; the fake clock of a test only moves the
    // plan, never the sleep.
    timer.startAt(*pass.nextFireDate);
}

void ReminderAgent::finish(Outcome outcome) {
    if (done) return;
    done = true;
    result = outcome;
    timer.stop();
    if (owning && options.bus.isConnected()) {
        options.bus.interface()->unregisterService(options.busName);
        owning = false;
    }
    qCInfo(lcNotifications).noquote() << "reminder agent:" << describe(outcome);
    // Notifications just handed over are answered before the process may go.
    notifier->whenIdle([self = QPointer<ReminderAgent>(this)] {
        if (self) emit self->finished();
    });
}

std::optional<int> ReminderAgent::runIfAsked(int argc, char** argv) {
    bool asked = false;
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], commandLineSwitch) == 0) asked = true;
    if (!asked) {
        windowProcess = true;
        return std::nullopt;
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kestrova"));
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrova"));
    Localization::reload();
    ReminderAgent agent(defaultOptions());
    QObject::connect(
        &agent, &ReminderAgent::finished, &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    agent.start();
    return app.exec();
}

bool ReminderAgent::isWindowProcess() { return windowProcess; }

QString ReminderAgent::applicationId() {
    const QString id = Bundle::main().bundleIdentifier();
    return id.isEmpty() ? QStringLiteral("com.kestrova.weather") : id;
}

QString ReminderAgent::busNameFor(const QString& applicationId) { return applicationId + ".Reminders"; }

bool ReminderAgent::claimForWindow(QDBusConnection bus, const QString& busName) {
    if (!bus.isConnected() || !bus.interface()) return false;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> claim =
        bus.interface()->registerService(busName, QDBusConnectionInterface::ReplaceExistingService,
                                         QDBusConnectionInterface::AllowReplacement);
    return claim.isValid() && claim.value() == QDBusConnectionInterface::ServiceRegistered;
}

bool ReminderAgent::startAfterWindow(const QString& program, QDBusConnection bus, const QString& busName,
                                     const ReminderStore& store, const AutostartEntry& entry) {
    if (bus.isConnected() && bus.interface()) bus.interface()->unregisterService(busName);
    if (store.read().pending.isEmpty()) {
        entry.sync(false);
        return false;
    }
    if (entry.isTurnedOff()) return false;
    entry.sync(true);
    return QProcess::startDetached(program, {QString::fromLatin1(commandLineSwitch)});
}

}  // namespace kestrova
