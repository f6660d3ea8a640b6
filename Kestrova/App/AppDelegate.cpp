/*
 * Implements the application delegate. It owns the main window through a guarded pointer and runs
 * the launch set-up: the badge, the banner presenter's root, analytics, ads, push messaging when
 * the bundle has its configuration file, notification permission and remote registration. It asks
 * for tracking permission on each activation, logs remote message payloads and reposts the
 * messaging token on the default notification centre. setWindow must come before
 * didFinishLaunching, or the banner presenter receives no root controller. The helpers in the
 * anonymous namespace print a QVariant tree as nested text.
 */
#include "App/AppDelegate.h"

#include <QStringList>

#include "App/Logging.h"
#include "Config/ConfigVars.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Services/Analytics.h"
#include "Platform/Services/InAppBannerPresenter.h"
#include "Platform/Services/MobileAds.h"
#include "Platform/Services/TrackingAuthorization.h"

namespace kestrova {

namespace {

// Declared ahead because describe and describeMap call each other for nested maps and lists.
QString describe(const QVariant& value, int depth);

// Four spaces per level: depth 2 gives eight spaces.
QString indent(int depth) { return QString(depth * 4, u' '); }

// Keys come out in QVariantMap's sorted order; at depth 0, {"a": 1} prints as "{", then "    a =
// 1;", then "}".
QString describeMap(const QVariantMap& map, int depth) {
    QString text = QStringLiteral("{\n");
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        text += indent(depth + 1) + it.key() + QStringLiteral(" = ") + describe(it.value(), depth + 1) +
                QStringLiteral(";\n");
    return text + indent(depth) + u'}';
}

QString describe(const QVariant& value, int depth) {
    switch (value.typeId()) {
        case QMetaType::QVariantMap:
            return describeMap(value.toMap(), depth);
        case QMetaType::QVariantList: {
            QStringList items;
            for (const QVariant& v : value.toList()) items << indent(depth + 1) + describe(v, depth + 1);
            // An empty list yields "(\n\n)" because the newline before the closing bracket is
            // added even with no items.
            return QStringLiteral("(\n") + items.join(QStringLiteral(",\n")) + u'\n' + indent(depth) + u')';
        }
        default:
            // Scalars use QVariant::toString, so a type it cannot convert prints as empty text; an
            // invalid variant prints "(null)".
            return value.isValid() ? value.toString() : QStringLiteral("(null)");
    }
}

}  // namespace

AppDelegate::AppDelegate(QObject* parent) : QObject(parent) {}

// data() is null if the window was already destroyed elsewhere, so this delete then does nothing.
AppDelegate::~AppDelegate() { delete mainWindow.data(); }

void AppDelegate::setWindow(Window* window) {
    // Without this check, setting the same window twice would delete the window being installed.
    if (mainWindow == window) return;
    delete mainWindow.data();
    mainWindow = window;
}

bool AppDelegate::didFinishLaunching(Application& application, const QVariantMap& launchOptions) {
    Q_UNUSED(launchOptions);
    // A negative number clears the badge.
    application.setApplicationIconBadgeNumber(-1);
    // Null when setWindow has not run yet.
    InAppBannerPresenter::shared().setDefaultViewController(mainWindow ? mainWindow->rootViewController()
                                                                       : nullptr);
    Analytics::startWithAPIKey(ConfigVars::varForKey(QStringLiteral("AnalyticsKey")).toString());
    MobileAds::sharedInstance().start();
    // Messaging is configured and its delegate set only when the options parse from the bundle
    // file; otherwise both steps are skipped.
    if (const std::optional<MessagingOptions> options =
            MessagingOptions::fromContentsOfFile(pushConfigurationFilePath())) {
        Messaging::configure(*options);
        Messaging::messaging().setDelegate(this);
    }
    NotificationAuthorization& center = NotificationAuthorization::current();
    center.setDelegate(this);
    center.requestAuthorization(NotificationAuthorization::Badge | NotificationAuthorization::Sound |
                                    NotificationAuthorization::Alert,
                                [](bool, const std::optional<QString>&) {});
    // Runs without waiting for the permission answer, whose callback is empty.
    application.registerForRemoteNotifications();
    // Launch always reports success.
    return true;
}

void AppDelegate::didBecomeActive(Application& application) {
    Q_UNUSED(application);
    requestIDFA();
}

void AppDelegate::requestIDFA() {
    TrackingAuthorization::requestTrackingAuthorization([](TrackingAuthorization::Status) {});
}

void AppDelegate::didReceiveRemoteNotification(Application& application, const QVariantMap& userInfo,
                                               std::function<void(FetchResult)> completionHandler) {
    Q_UNUSED(application);
    // Prints only when the lcApp debug output is turned on.
    qCDebug(lcApp).noquote() << describeUserInfo(userInfo);
    // Every message is reported as new data; the check guards an empty handler.
    if (completionHandler) completionHandler(FetchResult::NewData);
}

// An absent token is posted as empty text under "token".
void AppDelegate::messagingDidReceiveRegistrationToken(Messaging& messaging,
                                                       const std::optional<QString>& fcmToken) {
    Q_UNUSED(messaging);
    // Nobody observes it yet; the token itself never goes to the console.
    NotificationCenter::defaultCenter().post(
        registrationTokenNotification, nullptr,
        QVariantMap{{QStringLiteral("token"), fcmToken.value_or(QString())}});
}

QString AppDelegate::describeUserInfo(const QVariantMap& userInfo) { return describeMap(userInfo, 0); }

QString AppDelegate::pushConfigurationFilePath() const {
    return Bundle::main().pathForResource(Messaging::configurationResourceName,
                                          Messaging::configurationResourceType);
}

}  // namespace kestrova
