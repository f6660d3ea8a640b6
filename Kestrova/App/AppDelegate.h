#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include "Platform/Services/Messaging.h"
#include "Platform/Services/NotificationAuthorization.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Window.h"

namespace kestrova {

// The application delegate: keeps the main window, runs the launch configuration, asks
// for tracking permission on every activation and answers remote messages and the
// push-messaging registration token. Main thread only.
class AppDelegate : public QObject,
                    public ApplicationDelegate,
                    public MessagingDelegate,
                    public NotificationAuthorizationDelegate {
    Q_OBJECT
public:
    // Posted on the default notification centre with {"token": the token} when the
    // push-messaging client has a new registration token.
    static inline const QString registrationTokenNotification = QStringLiteral("FCMToken");

    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // The main window; the delegate owns it (a new one replaces and deletes the old).
    Window* window() const override { return mainWindow; }
    void setWindow(Window* window);

    bool didFinishLaunching(Application& application, const QVariantMap& launchOptions) override;
    void didBecomeActive(Application& application) override;
    void didReceiveRemoteNotification(Application& application, const QVariantMap& userInfo,
                                      std::function<void(FetchResult)> completionHandler) override;
    void messagingDidReceiveRegistrationToken(Messaging& messaging,
                                              const std::optional<QString>& fcmToken) override;

    // Asks for tracking permission; the answer is not used.
    void requestIDFA();

    // The user info of a remote message as the console shows it.
    static QString describeUserInfo(const QVariantMap& userInfo);

protected:
    // The push-messaging configuration file in the bundle, or an empty text when the
    // bundle has none.
    virtual QString pushConfigurationFilePath() const;

private:
    QPointer<Window> mainWindow;
};

}  // namespace kestrova
