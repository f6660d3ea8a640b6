/*
 * Holds the one application object and its lifecycle. launch runs once: it starts following the
 * platform's application state, asks the delegate to finish launching, then activates on a later
 * turn of the event loop. becomeActive and resignActive act only when the active flag really
 * changes, telling the delegate first and then posting a notification. Remote messages reach the
 * delegate through a wrapper that calls the completion at most once. resetForTesting clears the
 * delegate and the launched, active, registered and badge state.
 */
#include "Platform/UI/Application.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QTimer>
#include <QUrl>

#include "Platform/Foundation/NotificationCenter.h"

namespace kestrova {

Application& Application::shared() {
    // Created on the first call and never deleted here, so the reference stays valid for the whole
    // run.
    static Application* app = new Application();
    return *app;
}

Application::Application() = default;

bool Application::launch(const QVariantMap& launchOptions) {
    // A second launch returns true without calling the delegate again, even when the first launch
    // returned false.
    if (launched) return true;
    launched = true;
    // The check keeps a launch after resetForTesting, which leaves the connection in place, from
    // connecting a second time.
    if (qGuiApp && !stateConnection)
        stateConnection =
            connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &Application::onStateChanged);
    const bool ok = appDelegate ? appDelegate->didFinishLaunching(*this, launchOptions) : true;
    // The platform activates an application right after launching it.
    QTimer::singleShot(0, this, [this] { becomeActive(); });
    return ok;
}

void Application::onStateChanged(Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive)
        becomeActive();
    else if (state == Qt::ApplicationInactive || state == Qt::ApplicationSuspended ||
             state == Qt::ApplicationHidden)
        resignActive();
}

void Application::becomeActive() {
    if (active) return;
    active = true;
    if (appDelegate) appDelegate->didBecomeActive(*this);
    NotificationCenter::defaultCenter().post(didBecomeActiveNotification, this);
}

void Application::resignActive() {
    if (!active) return;
    active = false;
    if (appDelegate) appDelegate->willResignActive(*this);
    NotificationCenter::defaultCenter().post(willResignActiveNotification, this);
}

void Application::deliverRemoteNotification(
    const QVariantMap& userInfo, std::function<void(ApplicationDelegate::FetchResult)> completion) {
    // A delegate that calls the handler twice reaches the completion once, and an empty completion
    // is skipped.
    auto once = [completion = std::move(completion),
                 called = false](ApplicationDelegate::FetchResult r) mutable {
        if (called) return;
        called = true;
        if (completion) completion(r);
    };
    if (!appDelegate) {
        once(ApplicationDelegate::FetchResult::NoData);
        return;
    }
    appDelegate->didReceiveRemoteNotification(*this, userInfo, std::move(once));
}

void Application::setApplicationIconBadgeNumber(int number) { badge = number < 0 ? 0 : number; }

bool Application::openURL(const QString& url) {
    // In strict mode a malformed address is reported invalid instead of being repaired, and then
    // fails the check below.
    const QUrl u(url, QUrl::StrictMode);
    // Only web and store pages: an address from outside never starts a local program.
    if (!u.isValid() || (u.scheme() != "https" && u.scheme() != "http")) return false;
    return QDesktopServices::openUrl(u);
}

void Application::resetForTesting() {
    appDelegate = nullptr;
    launched = false;
    active = false;
    registered = false;
    badge = 0;
}

}  // namespace kestrova
