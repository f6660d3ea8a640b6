// The whole road from the prayer service's answer for Riyadh to the header's next prayer,
// on devices set to UTC, to Riyadh's zone and to UTC-5: the header names the prayer that is
// next in Riyadh, in Riyadh's clock.
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/DateTime.h"
#include "ScreenTestSupport.h"

namespace kestrova::testing {
namespace {

// "h:mm AM" of a 24-hour "HH:mm" clock text.
QString twelveHour(const QString& clock) {
    const int hour = clock.section(u':', 0, 0).toInt();
    const QString minute = clock.section(u':', 1, 1).left(2);
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    return QString::number(h12) + u':' + minute + (hour < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

int minutesOf(const QString& clock) {
    return clock.section(u':', 0, 0).toInt() * 60 + clock.section(u':', 1, 1).left(2).toInt();
}

class NextPrayerZoneTest : public ScreenTest {
protected:
    void TearDown() override {
        ScreenTest::TearDown();
        Clock::resetForTesting();
        TimeZone::setCurrentForTesting(QString());
    }
};

TEST_F(NextPrayerZoneTest, TheHeaderNamesTheNextPrayerOfRiyadhWhateverTheDevicesZone) {
    // 11 June 2024, 09:41 UTC: 12:41 in Riyadh, after Dhuhr there.
    const qint64 moment = 1718098860;
    const int riyadhMinutes = 12 * 60 + 41;
    for (const char* device : {"UTC", "Asia/Riyadh", "America/Bogota"}) {
        SCOPED_TRACE(device);
        TimeZone::setCurrentForTesting(QString::fromLatin1(device));
        services.setFixedTime(moment);
        services.clearRequestLog();
        URLSession::shared().removeAllCachedResponses();
        useSource(SimulatedPositionSource::Behaviour::Deliver, {fixAt(24.7136, 46.6753)});
        MainViewController* screen = launch();
        ASSERT_NE(screen, nullptr);
        Clock::setForTesting(Date{double(moment)});
        ASSERT_TRUE(waitUntil([&] {
            const auto h = header(screen);
            return h && h->nextPrayer.has_value();
        }));

        // What the service answered for Riyadh, read in Riyadh's clock.
        ASSERT_TRUE(screen->viewModel->weather.prayerTimes);
        const std::optional<PrayerTimings>& t = screen->viewModel->weather.prayerTimes->timings;
        ASSERT_TRUE(t);
        QString name = QStringLiteral("Fajr");
        QString clock = t->Fajr.value_or(QString());
        const std::pair<const char*, std::optional<QString>> order[] = {{"Fajr", t->Fajr},
                                                                        {"Dhuhr", t->Dhuhr},
                                                                        {"Asr", t->Asr},
                                                                        {"Maghrib", t->Maghrib},
                                                                        {"Isha", t->Isha}};
        for (const auto& [n, text] : order) {
            if (text && minutesOf(*text) > riyadhMinutes) {
                name = QString::fromLatin1(n);
                clock = *text;
                break;
            }
        }
        ASSERT_NE(name, QString("Fajr")) << "the sample answer has a prayer after 12:41";
        EXPECT_EQ(header(screen)->nextPrayer,
                  L("Next prayer") + ": " + L(name) + QString::fromUtf8(" \u2022 ") + twelveHour(clock));

        Application::shared().setDelegate(nullptr);
        appDelegate.reset();
        EXPECT_TRUE(drainSession(URLSession::shared()));
    }
}

}  // namespace
}  // namespace kestrova::testing
