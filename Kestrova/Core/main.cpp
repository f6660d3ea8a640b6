#include <QApplication>

#include "Core/AppDelegate.h"
#include "Core/Launch.h"
#include "Platform/Foundation/Fonts.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/Application.h"
#include "Screens/Forecast/MainStoryboard.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kestrova"));
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrova"));
    kestrova::registerAppFonts();
    kestrova::Localization::reload();

    kestrova::AppDelegate delegate;
    kestrova::registerMainStoryboard();
    kestrova::startApplication(delegate);
    const int status = app.exec();
    kestrova::Application::shared().setDelegate(nullptr);
    return status;
}
