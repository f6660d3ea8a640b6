/*
 * Reads push-messaging settings from a property-list file and keeps the client's configured flag
 * and weakly held delegate in statics. fromContentsOfFile yields options only when both required
 * entries are present. configure ignores the options' contents and only marks the client
 * configured and logs the call. Tests hand tokens to the delegate through
 * deliverRegistrationTokenForTesting and clear the flag and delegate with resetForTesting.
 */
#include "Platform/Services/Messaging.h"

#include "Platform/Foundation/PropertyList.h"
#include "Platform/Services/ServiceLog.h"

namespace kestrova {

namespace {
bool& configured() {
    static bool value = false;
    return value;
}
// Only a string-typed value counts; a missing key or a value of another type, such as a number,
// gives an empty string.
QString nonEmptyText(const QVariantMap& map, const QString& key) {
    const QVariant v = map.value(key);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}
}  // namespace

std::optional<MessagingOptions> MessagingOptions::fromContentsOfFile(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    const std::optional<QVariantMap> dict = PropertyList::readDictionaryFile(path).dictionary;
    // With no dictionary read from the file, there are no options.
    if (!dict) return std::nullopt;
    MessagingOptions options;
    options.appID = nonEmptyText(*dict, QStringLiteral("AppID"));
    options.senderID = nonEmptyText(*dict, QStringLiteral("SenderID"));
    options.apiKey = nonEmptyText(*dict, QStringLiteral("APIKey"));
    options.projectID = nonEmptyText(*dict, QStringLiteral("ProjectID"));
    // APIKey and ProjectID may stay empty; only AppID and SenderID decide whether options exist.
    if (options.appID.isEmpty() || options.senderID.isEmpty()) return std::nullopt;
    return options;
}

void Messaging::configure(const MessagingOptions& options) {
    Q_UNUSED(options);
    configured() = true;
    ServiceLog::record(QStringLiteral("Messaging.configure"));
}

bool Messaging::isConfigured() { return configured(); }

Messaging& Messaging::messaging() {
    static Messaging instance;
    return instance;
}

void Messaging::setDelegate(MessagingDelegate* delegate) {
    weakDelegate.set(delegate);
    ServiceLog::record(QStringLiteral("Messaging.setDelegate"));
}

void Messaging::deliverRegistrationTokenForTesting(const std::optional<QString>& token) {
    // Without a delegate, whether none was set or it has gone away, the token is dropped.
    if (MessagingDelegate* d = delegate()) d->messagingDidReceiveRegistrationToken(*this, token);
}

void Messaging::resetForTesting() {
    configured() = false;
    // This method is static, so it reaches the delegate through the shared instance.
    messaging().weakDelegate.set(nullptr);
}

}  // namespace kestrova
