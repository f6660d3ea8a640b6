#pragma once

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace kestrova {

// A saved city: {"name": text, "lat": double, "lon": double} (degrees).
using SavedCity = QVariantMap;

// The saved cities as the screens show them: a "Current Place" entry (at 0, 0) first,
// then the stored cities under "citiesList", newest first. A stored value that is not a
// list of dictionaries reads as no cities.
QList<SavedCity> loadSavedCities();
// Stores a list shaped like loadSavedCities() gives it: its first entry is left out.
void saveCities(const QList<SavedCity>& cities);
// Puts the city first among the stored cities, dropping any saved city at the same place
// (both coordinates within 0.0001 degrees).
void addSavedCity(const SavedCity& city);

// Where a city shown at `shownIndex` stands in `cities` (a list shaped like
// loadSavedCities() gives it): the entry after the first with the same name and the same
// coordinates, the one nearest that index when there are several; -1 when there is none.
qsizetype indexOfSavedCity(const QList<SavedCity>& cities, const SavedCity& city, qsizetype shownIndex);

// A coordinate of a saved city as a number: a stored real or integer, nothing for text,
// bools or anything else.
std::optional<double> savedCityNumber(const QVariant& value);

}  // namespace kestrova
