#pragma once

#include <QString>
#include <optional>

#include "Platform/Foundation/WeakDelegate.h"

namespace kestrova {

// The push-messaging client's settings, read from its configuration file (a property
// list with the text entries "AppID" and "SenderID", and optionally "APIKey" and
// "ProjectID").
struct MessagingOptions {
    QString appID;
    QString senderID;
    QString apiKey;
    QString projectID;

    // Nothing when the file is missing, is not a property list, or lacks "AppID" or
    // "SenderID" as non-empty text.
    static std::optional<MessagingOptions> fromContentsOfFile(const QString& path);
};

class Messaging;

// Told the registration token whenever the client gets a new one.
class MessagingDelegate {
public:
    virtual ~MessagingDelegate() = default;
    virtual void messagingDidReceiveRegistrationToken(Messaging& messaging,
                                                      const std::optional<QString>& fcmToken) = 0;
};

// The push-messaging client. Configured only from its file in the bundle (the application
// ships none on Linux, so push stays off); there is no push service to register with here,
// so no token ever arrives by itself.
class Messaging {
public:
    // The bundle resource name and type of the configuration file.
    static inline const QString configurationResourceName = QStringLiteral("PushMessaging-Info");
    static inline const QString configurationResourceType = QStringLiteral("plist");

    static void configure(const MessagingOptions& options);
    static bool isConfigured();
    static Messaging& messaging();

    MessagingDelegate* delegate() const { return weakDelegate.get(); }
    void setDelegate(MessagingDelegate* delegate);

    // Tests: hands the delegate a registration token as the service would.
    void deliverRegistrationTokenForTesting(const std::optional<QString>& token);
    static void resetForTesting();

private:
    Messaging() = default;
    WeakDelegate<MessagingDelegate> weakDelegate;
};

}  // namespace kestrova
