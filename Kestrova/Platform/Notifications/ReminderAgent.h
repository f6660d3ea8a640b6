#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QTimeZone>
#include <functional>
#include <memory>
#include <optional>

#include "Platform/Foundation/WallClockTimer.h"
#include "Platform/Notifications/AutostartEntry.h"
#include "Platform/Notifications/DesktopNotifier.h"
#include "Platform/Notifications/ReminderStore.h"

namespace kestrova {

// The windowless reminder agent ("Kestrova --reminder-agent"): no interface, only the
// reminder store, the session bus and one wall-clock timer. It shows each pending reminder
// at its time through the desktop's notification service, sleeps until the next one and
// exits when none is left. At login the agent may start before the desktop's notification
// service: while reminders are pending it waits for the service's name on the bus, and
// exits at once when the bus itself goes away.
//
// Only one copy delivers: the agent owns the bus name "<application id>.Reminders" while
// it runs, and a second agent that cannot own it exits at once. The window takes the name
// over when it starts (the agent then exits and the window delivers), and hands delivery
// back to a new agent when it closes with reminders pending. The store's locked writes
// keep every reminder to a single showing even where two copies overlap.
class ReminderAgent : public QObject {
    Q_OBJECT
public:
    static constexpr const char* commandLineSwitch = "--reminder-agent";

    enum class Outcome {
        Running,
        NothingPending,       // every reminder delivered or dropped; the autostart entry is removed
        AnotherCopyDelivers,  // the bus name is owned by another agent or by the window
        TakenOver,            // the window started and delivers now
        NoSessionBus,         // none at start, or it went away; reminders stay pending
    };

    struct Options {
        QString storePath;
        QDBusConnection bus{QString()};
        QString busName;
        std::optional<AutostartEntry> autostart;
        std::function<double()> clock;  // seconds since 1970
        QTimeZone zone;
    };
    // The store, the session bus, the autostart entry and the clock and zone of the system.
    static Options defaultOptions();

    explicit ReminderAgent(Options options, QObject* parent = nullptr);
    ~ReminderAgent() override;

    // Claims the bus name and runs the first delivery pass; later passes run on the timer.
    // finished() follows, possibly at once, when the agent has nothing more to do.
    void start();
    Outcome outcome() const { return result; }
    bool isFinished() const { return done; }
    bool isWaiting() const { return timer.isActive(); }
    // Reminders are pending and the desktop's notification service is not there (yet).
    bool awaitsNotificationService() const { return awaitingService; }

    // The program's entry: with commandLineSwitch among the arguments, runs the agent to its
    // end and returns the exit status; otherwise returns nothing and marks this process as
    // the window, which then takes part in the hand-over below.
    static std::optional<int> runIfAsked(int argc, char** argv);
    static bool isWindowProcess();

    // "com.kestrova.weather" from the bundle.
    static QString applicationId();
    static QString busNameFor(const QString& applicationId);
    // The window's side: take delivery over from a running agent (true when the name is
    // the window's now) ...
    static bool claimForWindow(QDBusConnection bus, const QString& busName);
    // ... and at its end give it back: release the name, and with reminders pending and the
    // autostart entry not turned off, keep the entry and start a detached agent. True when
    // an agent was started.
    static bool startAfterWindow(const QString& program, QDBusConnection bus, const QString& busName,
                                 const ReminderStore& store, const AutostartEntry& entry);

    // While another running copy holds the store, the next try waits this long.
    static constexpr double lockedStoreRetrySeconds = 30;

signals:
    void finished();

private slots:
    void busDisconnected();

private:
    void deliver();
    void finish(Outcome outcome);

    Options options;
    ReminderStore store;
    std::unique_ptr<DesktopNotifier> notifier;
    WallClockTimer timer;
    bool owning = false;
    bool awaitingService = false;
    bool done = false;
    Outcome result = Outcome::Running;
};

}  // namespace kestrova
