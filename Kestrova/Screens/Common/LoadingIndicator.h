#pragma once

#include <QPointer>

#include "Platform/UI/ActivityIndicator.h"

namespace kestrova {

class View;

// The screens' loading indicator: the large white spinner, made on first use, centred on
// the host view and spinning on top of its content.
void showLoadingIndicator(QPointer<ActivityIndicator>& indicator, View* host);
void hideLoadingIndicator(ActivityIndicator* indicator);

}  // namespace kestrova
