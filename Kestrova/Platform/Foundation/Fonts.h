#pragma once

#include <QFont>
#include <QString>

namespace kestrova {

// The interface font is asked for by the name "JannaLT-Bold"; we ship a free bold
// Arabic + Latin font (Noto Kufi Arabic Bold, SIL Open Font License) and register it so that
// the name finds it. Needs a QGuiApplication; registering twice is harmless.
void registerAppFonts();
// The family the interface font resolves to (registers the fonts first when needed).
QString appFontFamily();
// The interface font at the size, bold.
QFont appFont(qreal pointSize);

inline constexpr const char* kAppFontName = "JannaLT-Bold";

}  // namespace kestrova
