#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace kestrova {

class Application;
class Window;

// What the application tells its delegate.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    // Once, from Application::launch, after the event loop exists; false ends nothing.
    virtual bool didFinishLaunching(Application& application, const QVariantMap& launchOptions) = 0;
    // Each time the application (one of its windows) becomes active.
    virtual void didBecomeActive(Application& application) { Q_UNUSED(application); }
    virtual void willResignActive(Application& application) { Q_UNUSED(application); }
    // A remote message; the handler is told whether new data came (call it once).
    enum class FetchResult { NewData, NoData, Failed };
    virtual void didReceiveRemoteNotification(Application& application, const QVariantMap& userInfo,
                                              std::function<void(FetchResult)> completionHandler) {
        Q_UNUSED(application);
        Q_UNUSED(userInfo);
        completionHandler(FetchResult::NoData);
    }
    // The window that the application shows (the delegate's own), if any.
    virtual Window* window() const { return nullptr; }
};

// The shared application object: its delegate, the icon badge, remote-notification
// registration and the activation notifications. Main thread only.
class Application : public QObject {
    Q_OBJECT
public:
    // Posted on NotificationCenter::defaultCenter() each time the application becomes active.
    static inline const QString didBecomeActiveNotification =
        QStringLiteral("UIApplicationDidBecomeActiveNotification");
    static inline const QString willResignActiveNotification =
        QStringLiteral("UIApplicationWillResignActiveNotification");

    static Application& shared();

    // The delegate is not owned; it must outlive its use (set it to nullptr before it goes).
    ApplicationDelegate* delegate() const { return appDelegate; }
    void setDelegate(ApplicationDelegate* delegate) { appDelegate = delegate; }

    // Calls the delegate's didFinishLaunching once and starts following the platform's
    // application state (QGuiApplication::applicationStateChanged).
    bool launch(const QVariantMap& launchOptions = {});
    bool isActive() const { return active; }

    // The platform's activation and deactivation; also called by tests. Becoming active
    // while active already does nothing.
    void becomeActive();
    void resignActive();

    // A delivered remote message, handed to the delegate.
    void deliverRemoteNotification(const QVariantMap& userInfo,
                                   std::function<void(ApplicationDelegate::FetchResult)> completion = {});

    // The icon badge: recorded (a negative number clears it to 0, as the platform does).
    int applicationIconBadgeNumber() const { return badge; }
    void setApplicationIconBadgeNumber(int number);

    // Recorded only: Linux has no remote-notification service of the platform.
    void registerForRemoteNotifications() { registered = true; }
    bool isRegisteredForRemoteNotifications() const { return registered; }

    // Opens an outside address (web page, store page) with the desktop; false when it cannot.
    bool openURL(const QString& url);

    // Tests: back to the state of a fresh start (no delegate, inactive, nothing recorded).
    void resetForTesting();

private:
    Application();
    void onStateChanged(Qt::ApplicationState state);

    ApplicationDelegate* appDelegate = nullptr;
    bool launched = false;
    bool active = false;
    bool registered = false;
    int badge = 0;
    QMetaObject::Connection stateConnection;
};

}  // namespace kestrova
