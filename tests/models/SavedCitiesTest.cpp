// The saved-cities store on a real defaults file: what each stored value reads as, and how
// adding a city edits the list.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtNumeric>
#include <cstdio>

#include "Data/SavedCities.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/UserDefaults.h"
#include "ThreadCpuTime.h"

namespace kestrova {
namespace {

// An invalid QVariant for lat or lon leaves that key out entirely. This is how these tests store a
// city with no coordinates, as opposed to one at zero.
SavedCity city(const QString& name, QVariant lat, QVariant lon) {
    SavedCity c{{QStringLiteral("name"), name}};
    if (lat.isValid()) c.insert(QStringLiteral("lat"), lat);
    if (lon.isValid()) c.insert(QStringLiteral("lon"), lon);
    return c;
}

// Each entry's name is read as text, so a numeric name such as 7 comes back as "7" and a missing
// name as an empty string.
QStringList names(const QList<SavedCity>& cities) {
    QStringList list;
    for (const SavedCity& c : cities) list << c.value(QStringLiteral("name")).toString();
    return list;
}

// Each test gets its own temporary defaults file, so cities stored by one test are never seen by
// another.
class SavedCitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("defaults.plist"));
        // From here on, the store returned by UserDefaults::standard() works on the temporary
        // file.
        UserDefaults::setStandardPathForTesting(path);
    }
    // Clears the testing path before the fixture, and with it the temporary directory, is
    // destroyed.
    void TearDown() override { UserDefaults::setStandardPathForTesting(QString()); }
    // Reads the raw stored list rather than loadSavedCities, so these names leave out the
    // synthetic first entry that loading adds.
    QStringList storedNames() const {
        QStringList list;
        for (const QVariant& v : UserDefaults::standard().object(QStringLiteral("citiesList")).toList())
            list << v.toMap().value(QStringLiteral("name")).toString();
        return list;
    }

    QTemporaryDir dir;
    QString path;
};

// One parameter of the load tests: the value put under citiesList before loading, and the names
// expected after the first entry.
struct StoredCase {
    const char* name;
    QVariant stored;       // invalid: nothing stored
    QStringList expected;  // names after the synthetic entry
};

// Names the case in test listings.
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

class SavedCitiesStoredTest : public SavedCitiesTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(SavedCitiesStoredTest, LoadReadsTheStoredValue) {
    // An invalid value leaves the key unset, as on a first start with nothing saved.
    if (GetParam().stored.isValid())
        UserDefaults::standard().setObject(GetParam().stored, QStringLiteral("citiesList"));

    const QList<SavedCity> cities = loadSavedCities();

    // In every case below, loading gives at least the current-place entry, and gives it first.
    ASSERT_FALSE(cities.isEmpty());
    const SavedCity& first = cities.first();
    EXPECT_EQ(first.value(QStringLiteral("name")).toString(), L("Current Place"));
    // The synthetic entry's latitude must be a real double rather than an integer or text, and its
    // coordinates are 0, 0.
    EXPECT_EQ(first.value(QStringLiteral("lat")).typeId(), QMetaType::Double);
    EXPECT_EQ(first.value(QStringLiteral("lon")).toDouble(), 0.0);
    // mid(1) skips the synthetic entry. A stored value that is not a list of dictionaries loads as
    // no saved cities at all.
    EXPECT_EQ(names(cities).mid(1), GetParam().expected);
}

// Double literals make these coordinates double QVariants, the type the load checks expect to read
// back.
const QVariantMap riyadh = city("Riyadh", 24.7136, 46.6753);
const QVariantMap cairo = city("Cairo", 30.0444, 31.2357);

INSTANTIATE_TEST_SUITE_P(
    Values, SavedCitiesStoredTest,
    ::testing::Values(StoredCase{"Absent", QVariant(), {}}, StoredCase{"EmptyList", QVariantList{}, {}},
                      StoredCase{"TwoCities", QVariantList{riyadh, cairo}, {"Riyadh", "Cairo"}},
                      StoredCase{"Text", QStringLiteral("Riyadh"), {}}, StoredCase{"Number", qint64(3), {}},
                      StoredCase{"Dictionary", riyadh, {}},
                      // One entry that is not a dictionary spoils the whole list.
                      StoredCase{"ListWithText", QVariantList{riyadh, QStringLiteral("Cairo")}, {}},
                      StoredCase{"ListOfLists", QVariantList{QVariant(QVariantList{riyadh})}, {}},
                      // Dictionaries with odd fields are still cities; the screens read their fields.
                      StoredCase{"MalformedFields",
                                 QVariantList{
                                     QVariantMap{{QStringLiteral("name"), qint64(7)}},
                                     city("NoCoordinates", QVariant(), QVariant()),
                                     city("TextCoordinates", QStringLiteral("24.7"), QStringLiteral("46.6"))},
                                 {"7", "NoCoordinates", "TextCoordinates"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A stored value that is not a list is replaced by a new one-city list, and the add does not fail.
TEST_F(SavedCitiesTest, ThenAddingToAWrongValueReplacesIt) {
    UserDefaults::standard().setObject(QStringLiteral("not a list"), QStringLiteral("citiesList"));
    addSavedCity(riyadh);
    EXPECT_EQ(storedNames(), QStringList{"Riyadh"});
}

TEST_F(SavedCitiesTest, AddingToNoListStoresOneCityThatSurvivesARestart) {
    addSavedCity(riyadh);
    // synchronize writes the store to the file. Pointing the path away and back then makes the
    // next load read that file, as after a restart.
    ASSERT_TRUE(UserDefaults::standard().synchronize());
    UserDefaults::setStandardPathForTesting(dir.filePath(QStringLiteral("other.plist")));
    UserDefaults::setStandardPathForTesting(path);

    const QList<SavedCity> cities = loadSavedCities();
    ASSERT_EQ(cities.size(), 2);
    EXPECT_EQ(cities.at(1), riyadh);
    // The latitude keeps its double type through the round trip to the file, not only its value.
    EXPECT_EQ(cities.at(1).value(QStringLiteral("lat")).typeId(), QMetaType::Double);
}

// One parameter of the add tests: the city added, and the stored names expected afterwards, newest
// first.
struct AddCase {
    const char* name;
    SavedCity added;
    QStringList expectedStored;
};

// Names the case in test listings.
void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }

class SavedCitiesAddTest : public SavedCitiesTest, public ::testing::WithParamInterface<AddCase> {};

// Stored before each case, newest first.
const QVariantList savedBefore{city("Riyadh", 24.7136, 46.6753), city("Cairo", 30.0444, 31.2357),
                               city("NoLat", QVariant(), 10.0), city("Origin", 0.0, 0.0)};

// The cases fix when an added city replaces a stored one. Cairo shifted by 0.00005 on each
// coordinate still counts as Cairo and removes it, while a full 0.0001 on either coordinate keeps
// both. A city with a missing coordinate, or with coordinates as text, replaces nothing, even
// where the numbers match Riyadh. Integer 0, 0 matches the stored double 0, 0 of Origin.
TEST_P(SavedCitiesAddTest, AddPutsTheCityFirstAndDropsTheSamePlace) {
    // Every case starts from the same four stored cities.
    UserDefaults::standard().setObject(savedBefore, QStringLiteral("citiesList"));

    addSavedCity(GetParam().added);

    EXPECT_EQ(storedNames(), GetParam().expectedStored);
    const QList<SavedCity> shown = loadSavedCities();
    EXPECT_EQ(shown.first().value(QStringLiteral("name")).toString(), L("Current Place"));
    // The added city comes back right after the synthetic entry, exactly as it was given.
    EXPECT_EQ(shown.at(1), GetParam().added);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SavedCitiesAddTest,
    ::testing::Values(
        AddCase{
            "NewPlace", city("Jeddah", 21.5433, 39.1728), {"Jeddah", "Riyadh", "Cairo", "NoLat", "Origin"}},
        AddCase{"SamePlaceWithinAHair",
                city("Cairo again", 30.0444 + 0.00005, 31.2357 - 0.00005),
                {"Cairo again", "Riyadh", "NoLat", "Origin"}},
        AddCase{"LatitudeAFullStepAway",
                city("Cairo north", 30.0445, 31.2357),
                {"Cairo north", "Riyadh", "Cairo", "NoLat", "Origin"}},
        AddCase{"LongitudeAFullStepAway",
                city("Cairo east", 30.0444, 31.2358),
                {"Cairo east", "Riyadh", "Cairo", "NoLat", "Origin"}},
        // The synthetic entry sits at 0, 0 too; only the stored one goes.
        AddCase{"AtZeroZero", city("Null Island", 0.0, 0.0), {"Null Island", "Riyadh", "Cairo", "NoLat"}},
        AddCase{"WithoutLatitude",
                city("Somewhere", QVariant(), 46.6753),
                {"Somewhere", "Riyadh", "Cairo", "NoLat", "Origin"}},
        AddCase{"TextCoordinates",
                city("Typed", QStringLiteral("24.7136"), QStringLiteral("46.6753")),
                {"Typed", "Riyadh", "Cairo", "NoLat", "Origin"}},
        AddCase{"IntegerCoordinates",
                city("Whole", qint64(0), qint64(0)),
                {"Whole", "Riyadh", "Cairo", "NoLat"}}),
    [](const auto& info) { return std::string(info.param.name); });

// saveCities takes a list as it is shown and stores everything after its first element. A list
// holding only that entry, or no entry at all, stores an empty list, and the earlier stored Riyadh
// is not kept.
TEST_F(SavedCitiesTest, SaveLeavesOutTheFirstEntry) {
    const QList<SavedCity> shown{city("Current Place", 0.0, 0.0), riyadh, cairo};
    saveCities(shown);
    EXPECT_EQ(storedNames(), (QStringList{"Riyadh", "Cairo"}));

    saveCities({city("Current Place", 0.0, 0.0)});
    EXPECT_EQ(UserDefaults::standard().object(QStringLiteral("citiesList")), QVariant(QVariantList{}));

    UserDefaults::standard().setObject(QVariantList{riyadh}, QStringLiteral("citiesList"));
    saveCities({});
    EXPECT_EQ(UserDefaults::standard().object(QStringLiteral("citiesList")), QVariant(QVariantList{}));
}

// indexOfSavedCity looks for an entry with the pressed city's name and equal coordinates, never at
// index 0, and returns -1 when there is none. Integer 25 equals 25.0, two NaNs count as equal, and
// two missing coordinates match each other but not 0. Among several matches the one nearest
// shownAt wins: in "twice: the nearer" with shownAt 3, the Dubai entries at 1 and 4 lie 2 and 1
// away, so the answer is 4.
TEST(SavedCityIndexTest, ACityIsFoundByNameAndCoordinatesNearestWhereItWasShown) {
    const SavedCity here = city("Current Place", 0.0, 0.0);
    const SavedCity doha = city("Doha", 25.2854, 51.531);
    const SavedCity cairo = city("Cairo", 30.0444, 31.2357);
    const SavedCity dubai = city("Dubai", 25.2048, 55.2708);
    // Integer literals make these int QVariants, unlike the doubles used everywhere else.
    const SavedCity wholeDubai = city("Dubai", 25, 55);  // stored as integers
    struct Case {
        const char* name;
        QList<SavedCity> cities;
        SavedCity pressed;
        qsizetype shownAt;
        qsizetype expected;
    } cases[] = {
        {"moved by a city stored in front", {here, doha, cairo, dubai}, dubai, 2, 3},
        {"where it was shown", {here, cairo, dubai}, dubai, 2, 2},
        {"gone", {here, doha, cairo}, dubai, 2, -1},
        {"same name, another place", {here, city("Dubai", 25.3, 55.2708)}, dubai, 1, -1},
        {"another name, same place", {here, city("Dubayy", 25.2048, 55.2708)}, dubai, 1, -1},
        {"the current place is never one of them", {here, cairo}, here, 0, -1},
        {"twice: the nearer", {here, dubai, cairo, doha, dubai}, dubai, 3, 4},
        {"twice: the nearer before", {here, dubai, cairo, doha, dubai}, dubai, 1, 1},
        {"integer and real coordinates", {here, cairo, wholeDubai}, city("Dubai", 25.0, 55.0), 2, 2},
        {"no coordinates",
         {here, city("Nowhere", QVariant(), QVariant())},
         city("Nowhere", QVariant(), QVariant()),
         1,
         1},
        {"coordinates against none",
         {here, city("Nowhere", QVariant(), QVariant())},
         city("Nowhere", 0.0, 0.0),
         1,
         -1},
        {"not a number", {here, city("Odd", qQNaN(), 1.0)}, city("Odd", qQNaN(), 1.0), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(indexOfSavedCity(c.cities, c.pressed, c.shownAt), c.expected);
    }
}

// The freeze this guards against grew with the square of the count: 40 000 cities took seconds
// of processor time to write and seconds more to read at the next start. Both now take a
// fraction of a second (sanitizer builds run several times slower).
constexpr double kCitiesCpuMs = testing::sanitizedBuild ? 8000 : 1500;
using testing::threadCpuMs;

TEST_F(SavedCitiesTest, FortyThousandCitiesAreSavedAndLoadedAtTheNextStartInOrder) {
    constexpr int count = 40000;
    // The list starts from the loaded one, so its first element is the current-place entry that
    // saveCities leaves out.
    QList<SavedCity> shown = loadSavedCities();
    for (int i = 0; i < count; ++i)
        shown.append(city(QStringLiteral("City %1").arg(i), 10.0 + i * 1e-4, 40.0 - i * 1e-4));
    saveCities(shown);
    // Timing starts after saveCities, so savedMs covers only the write that synchronize performs.
    double start = threadCpuMs();
    ASSERT_TRUE(UserDefaults::standard().synchronize());
    const double savedMs = threadCpuMs() - start;

    // The next start: a store read from the file.
    UserDefaults::setStandardPathForTesting(dir.filePath(QStringLiteral("other.plist")));
    UserDefaults::setStandardPathForTesting(path);
    // loadedMs covers reading all the entries back from the file just written.
    start = threadCpuMs();
    const QList<SavedCity> loaded = loadSavedCities();
    const double loadedMs = threadCpuMs() - start;
    std::printf("40 000 cities: saved in %.0f ms, loaded in %.0f ms of CPU\n", savedMs, loadedMs);

    // There are count + 1 entries because loading puts the current-place entry in front. Equality
    // with shown proves that order and values survive the file.
    ASSERT_EQ(loaded.size(), count + 1);
    EXPECT_EQ(loaded, shown);
    EXPECT_EQ(loaded.last().value(QStringLiteral("name")).toString(), QStringLiteral("City 39999"));
    EXPECT_LE(savedMs, kCitiesCpuMs);
    EXPECT_LE(loadedMs, kCitiesCpuMs);
}

// Changing AppleLanguages and reloading changes the language of the synthetic name at the next
// load. English is set back before the checks run, so a failing expectation cannot leave Arabic in
// place.
TEST_F(SavedCitiesTest, CurrentPlaceIsLocalized) {
    UserDefaults::standard().setObject(QVariantList{QStringLiteral("ar")}, QStringLiteral("AppleLanguages"));
    Localization::reload();
    const QString arabic = loadSavedCities().first().value(QStringLiteral("name")).toString();
    UserDefaults::standard().setObject(QVariantList{QStringLiteral("en")}, QStringLiteral("AppleLanguages"));
    Localization::reload();
    EXPECT_EQ(arabic, QString::fromUtf8("الموقع الحالي"));
    EXPECT_EQ(loadSavedCities().first().value(QStringLiteral("name")).toString(),
              QStringLiteral("Current Place"));
}

}  // namespace
}  // namespace kestrova
