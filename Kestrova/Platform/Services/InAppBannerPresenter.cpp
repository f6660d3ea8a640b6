/*
 * Holds the process-wide presenter and logs each time a default controller is set.
 */
#include "Platform/Services/InAppBannerPresenter.h"

#include "Platform/Services/ServiceLog.h"

namespace kestrova {

InAppBannerPresenter& InAppBannerPresenter::shared() {
    // Made on first call; its QPointer field becomes null if the controller is destroyed.
    static InAppBannerPresenter instance;
    return instance;
}

void InAppBannerPresenter::setDefaultViewController(ViewController* defaultController) {
    controller = defaultController;
    ServiceLog::record(QStringLiteral("InAppBannerPresenter.setDefaultViewController"));
}

}  // namespace kestrova
