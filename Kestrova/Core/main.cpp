#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "Core/AppDelegate.h"
#include "Platform/Foundation/Fonts.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Notifications/ReminderAgent.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Nib.h"
#include "Platform/UI/View.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "Screens/Forecast/MainStoryboard.h"

namespace {

// Shown when no forecast screen is registered under the main storyboard's name.
class PlainScreen : public kestrova::ViewController {
public:
    void viewDidLoad() override {
        auto* label = new QLabel(QStringLiteral("Kestrova"), view());
        label->setAlignment(Qt::AlignCenter);
        auto* layout = new QVBoxLayout(view());
        layout->addWidget(label);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // "--reminder-agent": the windowless reminder agent, without any of the interface.
    if (const std::optional<int> status = kestrova::ReminderAgent::runIfAsked(argc, argv)) return *status;
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kestrova"));
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrova"));
    // Lets the desktop match the window with the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.kestrova.weather"));
    kestrova::registerAppFonts();
    kestrova::Localization::reload();

    kestrova::Application& application = kestrova::Application::shared();
    kestrova::AppDelegate delegate;
    application.setDelegate(&delegate);

    // The main interface is loaded before the delegate's launch configuration runs.
    kestrova::registerMainStoryboard();
    auto* window = new kestrova::Window();
    delegate.setWindow(window);
    kestrova::ViewController* root =
        kestrova::Storyboard::instantiateInitialViewController(QStringLiteral("MainStoryboard"));
    window->setRootViewController(root ? root : new PlainScreen());

    application.launch();
    // The window shows once the launch configuration has run.
    window->makeKeyAndVisible();
    const int status = app.exec();
    application.setDelegate(nullptr);
    return status;
}
