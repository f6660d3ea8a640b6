#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

class QWidget;

namespace kestrova {

// Texts of model values for the forecast screen. Each call builds its own formatter;
// nothing is cached, so they are safe on any thread (applyAppFont: main thread only).
//
// Place-time epochs are seconds since 1970 already shifted by the place's offset; formatted
// in GMT they show the place's wall-clock time. Digits are always Latin.

// Puts the interface font ("JannaLT-Bold", same size) on every label of the tree, the view
// first and then its subviews in order. Without that font every font stays as it was.
void applyAppFont(QWidget* root);

// Nearest whole number, halves away from zero ("3" for 2.5, "-3" for -2.5, "0" for -0.4);
// "-" for a value that is not finite or lies beyond the 64-bit range.
QString roundedText(float value);

// A service time ("05:12" or "05:12 (+03)") as "5:12 AM" in the current locale; the input
// unchanged when its first piece is no "HH:mm" time.
QString prayerTimeText(const QString& text);

// The epoch in GMT with the pattern, the current locale with Latin digits and the
// localized "AM"/"PM".
QString formattedGMT(qint64 epoch, const QString& format);
QString timeText(qint64 epoch);      // "h:mm a"
QString hourText(qint64 epoch);      // "h a"
QString dateTimeText(qint64 epoch);  // "h:mm a  •  d MMM yyyy"
QString hour24Text(qint64 epoch);    // "HH"

// The localized short weekday of the epoch in the device's calendar and zone.
QString weekdayName(qint64 epoch);
// Localized "Sun" ... "Sat", Sunday first.
QStringList weekdayShortNames();

// The sixteen-point compass abbreviation (not localized) of a whole-degree bearing.
QString windDirectionName(qint64 degrees);

// The localized phase name of a fraction of the moon's cycle; none outside [0, 1).
std::optional<QString> moonPhaseName(float fraction);

}  // namespace kestrova
