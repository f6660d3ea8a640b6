/*
 * Shows and hides the screens' spinner. The caller's QPointer keeps the indicator across calls, so
 * it is made and added to the host only once.
 */
#include "Screens/Common/LoadingIndicator.h"

#include "Platform/UI/View.h"

namespace kestrova {

void showLoadingIndicator(QPointer<ActivityIndicator>& indicator, View* host) {
    if (!host) return;
    if (!indicator) {
        indicator = new ActivityIndicator(ActivityIndicatorStyle::WhiteLarge);
        host->addSubview(indicator);
    }
    // Re-centred on every show, because the host may have resized since the last one.
    indicator->setCenter(host->bounds().center());
    indicator->startAnimating();
    indicator->setHidden(false);
    indicator->raise();
}

void hideLoadingIndicator(ActivityIndicator* indicator) {
    if (!indicator) return;
    indicator->stopAnimating();
    indicator->setHidden(true);
}

}  // namespace kestrova
