#include "App/Launch.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "App/AppDelegate.h"
#include "Platform/Notifications/UserNotificationCenter.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Nib.h"
#include "Platform/UI/View.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"

namespace kestrova {

namespace {

// Shown when no forecast screen is registered under the main storyboard's name.
class PlainScreen : public ViewController {
public:
    void viewDidLoad() override {
        auto* label = new QLabel(QStringLiteral("Kestrova"), view());
        label->setAlignment(Qt::AlignCenter);
        auto* layout = new QVBoxLayout(view());
        layout->addWidget(label);
    }
};

}  // namespace

Window* startApplication(AppDelegate& delegate) {
    Application& application = Application::shared();
    application.setDelegate(&delegate);

    auto* window = new Window();
    delegate.setWindow(window);
    ViewController* root = Storyboard::instantiateInitialViewController(QStringLiteral("MainStoryboard"));
    // The root is in place for the launch configuration (the banner presenter takes it), but
    // its view, with the screen's location, banner and notification set-up, waits for it.
    window->setRootViewController(root ? root : new PlainScreen(), false);

    // What the first forecast does not need follows it: the reminder store's start-up work
    // (missed reminders, the first answer's reminders in place of the pending ones) waits, in
    // its order, until the forecast screen has painted its first answer (it releases the
    // store then), or a second when no answer comes that soon, or the quit.
    UserNotificationCenter::hold();
    application.launch();
    window->makeKeyAndVisible();
    QTimer::singleShot(1000, window, [] { UserNotificationCenter::release(); });
    // Connected before the loop runs, so it is heard whenever the window closes: the held
    // work first, then the hand-over to the reminder agent.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     QCoreApplication::instance(), [] { UserNotificationCenter::handOverAtQuit(); });
    return window;
}

}  // namespace kestrova
