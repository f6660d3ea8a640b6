// The prayer times are clock times of the place: the next prayer is found and shown in the
// place's zone (the prayer answer's zone name, else the weather answer's offset), whatever
// zone the device is set to, daylight-saving days included.
#include <gtest/gtest.h>

#include "Data/PlaceTimeZone.h"
#include "Data/PrayerTimesModel.h"
#include "Platform/Foundation/JSON.h"

using namespace kestrova;

namespace {

using Result = std::optional<std::pair<QString, QString>>;

PrayerTimesModel timings(const char* fajr, const char* dhuhr, const char* asr, const char* maghrib,
                         const char* isha) {
    PrayerTimesModel model;
    PrayerTimings t;
    t.Fajr = QString::fromLatin1(fajr);
    t.Sunrise = QStringLiteral("04:59");
    t.Dhuhr = QString::fromLatin1(dhuhr);
    t.Asr = QString::fromLatin1(asr);
    t.Maghrib = QString::fromLatin1(maghrib);
    t.Isha = QString::fromLatin1(isha);
    model.timings = t;
    return model;
}

// Riyadh on 11 June 2024, as the prayer service answers it (UTC+3, no daylight saving).
const PrayerTimesModel riyadh = timings("03:34", "11:51", "15:14", "18:43", "20:13");

Result prayer(const char* name, const char* text) { return std::pair{QString(name), QString(text)}; }

class PlaceTimeZoneTest : public ::testing::Test {
protected:
    void TearDown() override { TimeZone::setCurrentForTesting(QString()); }

    // The next prayer on a device set to deviceZone, for a place whose zone resolved as given.
    static Result next(const PrayerTimesModel& model, const char* deviceZone,
                       const std::optional<QString>& placeZone, double epoch) {
        TimeZone::setCurrentForTesting(QString::fromLatin1(deviceZone));
        Calendar calendar = Calendar::current();
        calendar.setTimeZone(PlaceTimeZone::zoneOrDevice(placeZone));
        return model.nextPrayer(Date{epoch}, calendar);
    }
};

TEST_F(PlaceTimeZoneTest, APlaceAtUTCPlusThreeReadsTheSameFromEveryDeviceZone) {
    struct Case {
        const char* moment;
        double epoch;
        Result expected;
    };
    const Case cases[] = {
        // 12:41 in Riyadh: Dhuhr (11:51) has passed there.
        {"12:41 in Riyadh", 1718098860, prayer("Asr", "3:14 PM")},
        // 22:00 in Riyadh: after Isha, tomorrow's Fajr.
        {"22:00 in Riyadh", 1718132400, prayer("Fajr", "3:34 AM")},
    };
    const std::optional<QString> zones[] = {
        PlaceTimeZone::resolve(QStringLiteral("Asia/Riyadh"), 10800),  // the prayer answer's name
        PlaceTimeZone::resolve(std::nullopt, 10800),                   // the weather answer's offset
    };
    for (const Case& c : cases)
        for (const std::optional<QString>& zone : zones)
            for (const char* device : {"UTC", "Asia/Riyadh", "America/Bogota"}) {
                SCOPED_TRACE(std::string(c.moment) + " on a device at " + device + " with " +
                             zone.value_or("none").toStdString());
                EXPECT_EQ(next(riyadh, device, zone, c.epoch), c.expected);
            }
}

TEST_F(PlaceTimeZoneTest, WithoutAPlaceZoneTheDevicesZoneServesAsBefore) {
    // The device's own clock: at 09:41 UTC Dhuhr (11:51) is still ahead on a UTC device.
    EXPECT_EQ(next(riyadh, "UTC", std::nullopt, 1718098860), prayer("Dhuhr", "11:51 AM"));
    // A place in the device's own zone gives exactly what the device's zone gives.
    for (double epoch : {1718098860.0, 1718132400.0}) {
        SCOPED_TRACE(epoch);
        EXPECT_EQ(next(riyadh, "Asia/Riyadh", QStringLiteral("Asia/Riyadh"), epoch),
                  next(riyadh, "Asia/Riyadh", std::nullopt, epoch));
    }
}

TEST_F(PlaceTimeZoneTest, DaylightSavingDaysOfThePlaceKeepTheNextTimeAndFirstOccurrencePolicies) {
    // New York, seen from a device at UTC. On 10 March 2024 02:00-03:00 does not exist; on
    // 3 November 2024 01:00-02:00 comes twice.
    const PrayerTimesModel spring = timings("02:30", "13:10", "16:20", "19:05", "20:25");
    const PrayerTimesModel autumn = timings("01:30", "12:50", "15:40", "17:55", "19:15");
    const std::optional<QString> newYork = PlaceTimeZone::resolve(QStringLiteral("America/New_York"), -18000);
    ASSERT_EQ(newYork, QString("America/New_York"));
    // 00:00 EST: Fajr at 02:30 falls in the gap and comes at the next time that exists.
    EXPECT_EQ(next(spring, "UTC", newYork, 1710046800), prayer("Fajr", "3:00 AM"));
    // 12:00 EDT, after the change: Dhuhr at 13:10 daylight time.
    EXPECT_EQ(next(spring, "UTC", newYork, 1710086400), prayer("Dhuhr", "1:10 PM"));
    // 01:15 EDT, the first 01:15: Fajr's first 01:30 is still ahead.
    EXPECT_EQ(next(autumn, "UTC", newYork, 1730610900), prayer("Fajr", "1:30 AM"));
    // 01:45 EDT: the first 01:30 has passed, so Fajr is not named again in the repeated hour.
    EXPECT_EQ(next(autumn, "UTC", newYork, 1730612700), prayer("Dhuhr", "12:50 PM"));
}

TEST_F(PlaceTimeZoneTest, ResolveTakesAKnownNameThenAnOffsetThenNothing) {
    struct Case {
        const char* name;
        std::optional<QString> prayerZone;
        std::optional<qint64> offset;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"known name", QStringLiteral("Asia/Riyadh"), 10800, QStringLiteral("Asia/Riyadh")},
        {"known name, no offset", QStringLiteral("Europe/Istanbul"), std::nullopt,
         QStringLiteral("Europe/Istanbul")},
        {"unknown name", QStringLiteral("Mars/Olympus"), 10800, QStringLiteral("GMT+03:00")},
        {"name with odd characters", QStringLiteral("Asia/Riyadh\n"), -18000, QStringLiteral("GMT-05:00")},
        {"overlong name", QString(300, u'A'), 19800, QStringLiteral("GMT+05:30")},
        {"empty name", QString(), 20700, QStringLiteral("GMT+05:45")},
        {"offset with seconds", std::nullopt, 3601, QStringLiteral("GMT+01:00:01")},
        {"offset zero", std::nullopt, 0, QStringLiteral("GMT+00:00")},
        {"offset beyond a day", std::nullopt, 90000, std::nullopt},
        {"nothing", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> zone = PlaceTimeZone::resolve(c.prayerZone, c.offset);
        EXPECT_EQ(zone, c.expected);
        // Whatever resolve gives is a zone ICU takes as it is.
        if (zone) {
            EXPECT_EQ(TimeZone::named(*zone).identifier(), *zone);
        }
    }
    EXPECT_EQ(TimeZone::named("GMT+05:30").secondsFromGMT(Date{0}), 19800);
    EXPECT_EQ(TimeZone::named("GMT-05:00").secondsFromGMT(Date{0}), -18000);
}

TEST_F(PlaceTimeZoneTest, ThePrayerAnswerCarriesItsZoneName) {
    const JSON answer = JSON::parse(R"({"code":200,"data":{"timings":{"Fajr":"03:34"},
        "meta":{"latitude":24.7136,"longitude":46.6753,"timezone":"Asia/Riyadh"}}})");
    EXPECT_EQ(PrayerTimesModel(std::optional<JSON>(answer["data"])).timeZone, QString("Asia/Riyadh"));
    for (const char* meta : {R"({"timezone":3})", R"({"timezone":"Nowhere/Else"})", R"({})"}) {
        SCOPED_TRACE(meta);
        const JSON data = JSON::parse(QByteArray(R"({"timings":{},"meta":)") + meta + "}");
        EXPECT_FALSE(PrayerTimesModel(std::optional<JSON>(data)).timeZone);
    }
}

}  // namespace
