#pragma once

#include <QString>

namespace kestrova {

// The picture name for an icon text of the weather model. The web service's icon codes
// ("10d") and every name this table does not know pass through unchanged; the on-device
// service's symbol names ("cloud.sun.rain", "moon.stars.fill") give the icon code whose
// image and animation show the same weather, so both sources find the same pictures.
QString iconCodeForName(const QString& name);

}  // namespace kestrova
