/*
 * Keeps the user's cities as a list of maps in UserDefaults under "citiesList". Every in-memory
 * list starts with a "Current Place" entry that loadSavedCities adds and saveCities drops again,
 * so index 0 is never a stored city and the searches start at 1. addSavedCity reads, edits and
 * writes the whole list: it loads it, removes entries near the new city, inserts the city at 1 and
 * saves.
 */
#include "Data/SavedCities.h"

#include <cmath>
#include <cstdlib>

#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/UserDefaults.h"

namespace kestrova {

namespace {
const QString citiesListKey = QStringLiteral("citiesList");
constexpr double samePlaceDegrees = 0.0001;
// Coordinates exactly 0.0001 apart in decimal differ by a hair less in binary
// (10.0001 - 10 = 0.000099999999999767); such places are distinct, not the same.
constexpr double roundingSlack = 1e-9;

// A difference below the threshold counts as the same place: 10.00005 against 10 differs by
// 0.00005 and matches.
bool samePlace(double a, double b) { return std::fabs(a - b) < samePlaceDegrees - roundingSlack; }

// The same stored value: both absent, equal, or both not a number.
bool sameNumber(std::optional<double> a, std::optional<double> b) {
    // Two absent values match; one absent and one present never do.
    if (!a || !b) return !a && !b;
    return *a == *b || (std::isnan(*a) && std::isnan(*b));
}
}  // namespace

std::optional<double> savedCityNumber(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return value.toDouble();
        default:
            return std::nullopt;
    }
}

QList<SavedCity> loadSavedCities() {
    QList<SavedCity> cities;
    cities.append(SavedCity{{QStringLiteral("name"), L("Current Place")},
                            {QStringLiteral("lon"), 0.0},
                            {QStringLiteral("lat"), 0.0}});
    const QVariant stored = UserDefaults::standard().object(citiesListKey);
    // A missing value, or one of another type, leaves only the Current Place entry.
    if (stored.typeId() != QMetaType::QVariantList) return cities;
    const QVariantList list = stored.toList();
    QList<SavedCity> storedCities;
    for (const QVariant& entry : list) {
        // One entry that is not a dictionary makes the whole value unreadable.
        if (entry.typeId() != QMetaType::QVariantMap) return cities;
        storedCities.append(entry.toMap());
    }
    cities.append(storedCities);
    return cities;
}

void saveCities(const QList<SavedCity>& cities) {
    QVariantList stored;
    // Starting at 1 skips Current Place, so a list holding only that entry stores an empty list.
    for (qsizetype i = 1; i < cities.size(); ++i) stored.append(cities.at(i));
    UserDefaults::standard().setObject(stored, citiesListKey);
}

qsizetype indexOfSavedCity(const QList<SavedCity>& cities, const SavedCity& city, qsizetype shownIndex) {
    const QVariant name = city.value(QStringLiteral("name"));
    const std::optional<double> lat = savedCityNumber(city.value(QStringLiteral("lat")));
    const std::optional<double> lon = savedCityNumber(city.value(QStringLiteral("lon")));
    qsizetype found = -1;
    for (qsizetype i = 1; i < cities.size(); ++i) {
        const SavedCity& other = cities.at(i);
        if (other.value(QStringLiteral("name")) != name ||
            !sameNumber(savedCityNumber(other.value(QStringLiteral("lat"))), lat) ||
            !sameNumber(savedCityNumber(other.value(QStringLiteral("lon"))), lon))
            continue;
        // Ties keep the earlier index: shown at 3 with matches at 2 and 4, the strict < keeps 2.
        if (found < 0 || std::abs(i - shownIndex) < std::abs(found - shownIndex)) found = i;
    }
    return found;
}

void addSavedCity(const SavedCity& city) {
    QList<SavedCity> cities = loadSavedCities();
    const std::optional<double> lat = savedCityNumber(city.value(QStringLiteral("lat")));
    const std::optional<double> lon = savedCityNumber(city.value(QStringLiteral("lon")));
    // A city without numeric coordinates removes nothing but is still inserted.
    if (lat && lon) {
        // Walking backwards means removeAt shifts only entries that were already checked.
        for (qsizetype i = cities.size() - 1; i >= 1; --i) {
            const std::optional<double> otherLat = savedCityNumber(cities.at(i).value(QStringLiteral("lat")));
            const std::optional<double> otherLon = savedCityNumber(cities.at(i).value(QStringLiteral("lon")));
            if (otherLat && otherLon && samePlace(*otherLat, *lat) && samePlace(*otherLon, *lon))
                cities.removeAt(i);
        }
    }
    // Index 1 is always a valid insert position because loadSavedCities always returns the Current
    // Place entry.
    cities.insert(1, city);
    saveCities(cities);
}

}  // namespace kestrova
