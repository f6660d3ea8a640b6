#include <QApplication>

#include "App/AppDelegate.h"
#include "App/Launch.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Notifications/ReminderAgent.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Fonts.h"
#include "Screens/Forecast/MainStoryboard.h"

int main(int argc, char** argv) {
    // "--reminder-agent": the windowless reminder agent, without any of the interface.
    if (const std::optional<int> status = kestrova::ReminderAgent::runIfAsked(argc, argv)) return *status;
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kestrova"));
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrova"));
    // Lets the desktop match the window with the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(kestrova::Bundle::installedName());
    kestrova::registerAppFonts();
    kestrova::Localization::reload();

    kestrova::AppDelegate delegate;
    kestrova::registerMainStoryboard();
    kestrova::startApplication(delegate);
    const int status = app.exec();
    kestrova::Application::shared().setDelegate(nullptr);
    return status;
}
