#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace kestrova {

// The interface font is asked for by the name "JannaLT-Bold". We ship free bold fonts in its
// place (SIL Open Font License): Noto Kufi Arabic Bold for Arabic and digits, and Noto Sans
// Bold for the Latin letters that Noto Kufi Arabic lacks. Registering maps the name to both,
// in that order. Needs a QGuiApplication; registering twice is harmless.
void registerAppFonts();
// The family the interface font resolves to first (registers the fonts when needed).
QString appFontFamily();
// The families behind the interface font name, most preferred first.
QStringList appFontFamilies();
// The installed system family, if any, that draws the interface's pictographs; the interface
// font lists it after the shipped ones.
QStringList symbolFamilies();
// The interface font at the size, bold. A font made from the bare name should be set bold
// too: the system may also carry a regular weight of the same family.
QFont appFont(qreal pointSize);

inline constexpr const char* kAppFontName = "JannaLT-Bold";

}  // namespace kestrova
