// What the forecast screen shows from the clock stays true: a refresh whose records equal the
// last ones still moves the prayer strip's colours, the header's next prayer and the ranges
// card's "Today" on to the refresh's moment, and a window left open moves them on by itself
// when a prayer time passes or a day begins, from the answer it holds, without a request.
#include <QSignalSpy>

#include "Data/ElevationHelper.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/DateTime.h"
#include "Platform/Foundation/WallClockTimer.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/StackView.h"
#include "RenderToPng.h"
#include "ScreenTestSupport.h"
#include "Screens/Forecast/Cells/PrayerTimeColors.h"
#include "Screens/Forecast/Cells/SunRiseSetWindCell.h"
#include "Screens/Forecast/Cells/TemperatureRangesCell.h"
#include "Screens/Forecast/Cells/TimeCollectionViewCell.h"
#include "Screens/Forecast/Cells/TimeTableViewCell.h"
#include "Screens/Forecast/Cells/WeatherTableViewCell.h"

namespace kestrova::testing {
namespace {

// 11 June 2024 in Riyadh (UTC+3, no daylight saving): its midnight, and the moment the
// sample services build every answer around (12:41 there), so that all answers are equal.
constexpr double riyadhMidnight = 1718053200;  // 2024-06-11 00:00 +03:00
constexpr qint64 servicesMoment = 1718098860;  // 2024-06-11 12:41 +03:00
constexpr double minute = 60;
constexpr double day = 86400;

class RowsFollowTheClockTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        TimeZone::setCurrentForTesting(QStringLiteral("Asia/Riyadh"));
        services.setFixedTime(servicesMoment);
        Clock::setForTesting([this] { return Date{clock}; });
    }
    void TearDown() override {
        ScreenTest::TearDown();
        Clock::resetForTesting();
        TimeZone::setCurrentForTesting(QString());
        ElevationHelper::resetForTesting();
    }

    // The screen after its first answer and its air quality, tall enough that every row is
    // on screen (and so handed back to its own cell at each reload).
    MainViewController* launched() {
        useSource(SimulatedPositionSource::Behaviour::Deliver, {fixAt(24.7136, 46.6753)});
        MainViewController* screen = launch();
        EXPECT_TRUE(waitUntil([&] { return hasRow(screen, "DailyWeatherTableViewCell"); }));
        settleNetwork();
        window()->resize(Window::defaultWidth, int(screen->tableView->contentSize().height()) + 200);
        uitest::flushLayout(5);
        return screen;
    }

    // A pull on the table, waited for until its answer and its air quality are on screen.
    void pulled(MainViewController* screen) {
        screen->refresh();
        ASSERT_FALSE(screen->indicatorLoader->isHidden());
        ASSERT_TRUE(waitUntil([&] {
            return screen->indicatorLoader->isHidden() && hasRow(screen, "DailyWeatherTableViewCell");
        }));
        settleNetwork();
        uitest::flushLayout(5);
    }

    template <class Cell>
    static Cell* shown(MainViewController* screen, const QString& identifier) {
        for (int i = 0; i < screen->presentation.rows.size(); ++i) {
            if (screen->presentation.rows[i].identifier != identifier) continue;
            if (identifier == "TimeCell" && i != screen->presentation.prayerIndex) continue;
            return qobject_cast<Cell*>(screen->tableView->cellForRowAt(IndexPath::forRow(i)));
        }
        return nullptr;
    }

    // Which of the prayer strip's six items show as passed, as painted.
    static QList<bool> passedOnScreen(MainViewController* screen) {
        QList<bool> passed;
        auto* strip = shown<TimeTableViewCell>(screen, "TimeCell");
        if (!strip || !strip->collectionView) return passed;
        for (int i = 0; i < 6; ++i) {
            auto* item = qobject_cast<TimeCollectionViewCell*>(strip->collectionView->cellForItemAt({0, i}));
            if (!item) return {};
            const QColor color = item->timeLbl->textColor();
            EXPECT_EQ(item->textLbl->textColor(), color) << i;
            EXPECT_EQ(item->imageView->tintColor(), color) << i;
            passed.append(color == prayerPassedColor());
        }
        return passed;
    }

    static QString nextPrayerOnScreen(MainViewController* screen) {
        auto* header = shown<WeatherTableViewCell>(screen, "WeatherCell");
        if (!header) return QStringLiteral("(no header on screen)");
        return header->nextPrayerLabel()->isHidden() ? QString() : header->nextPrayerLabel()->text();
    }

    // The ranges card's day texts, in row order.
    static QStringList daysOnScreen(MainViewController* screen) {
        QStringList days;
        auto* card = shown<TemperatureRangesCell>(screen, "TemperatureRangesCell");
        if (!card) return days;
        for (StackView* row : card->findChildren<StackView*>())
            if (row->property("isAccessibilityElement").toBool())
                days.append(row->accessibleName().section(QStringLiteral(", "), 0, 0));
        return days;
    }

    // The prayer's moment on the 11 June in Riyadh, from the answer's "HH:mm".
    double prayerMoment(MainViewController* screen, const char* name, double dayStart = riyadhMidnight) {
        const auto& timings = screen->viewModel->weather.prayerTimes->timings;
        const std::optional<QString> text = QString(name) == "Fajr"      ? timings->Fajr
                                            : QString(name) == "Sunrise" ? timings->Sunrise
                                            : QString(name) == "Dhuhr"   ? timings->Dhuhr
                                            : QString(name) == "Asr"     ? timings->Asr
                                            : QString(name) == "Maghrib" ? timings->Maghrib
                                                                         : timings->Isha;
        EXPECT_TRUE(text);
        const QString t = text.value_or(QString());
        return dayStart + t.section(u':', 0, 0).toInt() * 3600 + t.section(u':', 1, 1).left(2).toInt() * 60;
    }

    static QString nextPrayerLine(const char* name, const std::optional<QString>& clock24) {
        const QString t = clock24.value_or(QString());
        const int hour = t.section(u':', 0, 0).toInt();
        const int h12 = hour % 12 == 0 ? 12 : hour % 12;
        return L("Next prayer") + ": " + L(name) + QString::fromUtf8(" \u2022 ") + QString::number(h12) +
               u':' + t.section(u':', 1, 1).left(2) + u' ' + (hour < 12 ? L("AM") : L("PM"));
    }

    // The clock moves to the moment and the screen's timer fires, as it does at that moment.
    void clockReaches(MainViewController* screen, double moment) {
        auto* timer = screen->findChild<WallClockTimer*>();
        ASSERT_NE(timer, nullptr) << "the screen follows no clock";
        ASSERT_TRUE(timer->isActive());
        QSignalSpy fired(timer, &WallClockTimer::timeout);
        clock = moment;
        Clock::setForTesting([this] { return Date{clock}; });
        ASSERT_TRUE(fired.count() > 0 || fired.wait(waitCap));
        uitest::flushLayout(5);
    }

    double clock = riyadhMidnight + minute;
};

TEST_F(RowsFollowTheClockTest, ARefreshWithTheSameRecordsShowsItsOwnMoment) {
    // 00:01: nothing of the day has passed.
    MainViewController* screen = launched();
    const std::optional<PrayerTimings>& t = screen->viewModel->weather.prayerTimes->timings;
    ASSERT_TRUE(t);
    const QList<bool> none(6, false), all(6, true);
    EXPECT_EQ(passedOnScreen(screen), none);
    EXPECT_EQ(nextPrayerOnScreen(screen), nextPrayerLine("Fajr", t->Fajr));
    const QStringList first = daysOnScreen(screen);
    ASSERT_GE(first.size(), 2);
    EXPECT_EQ(first[0], L("Today"));
    EXPECT_NE(first[1], L("Today"));
    const auto rowsBefore = screen->presentation.rows;

    // 23:59 of the same day, the same answers: every prayer has passed; next is tomorrow's Fajr.
    clock = riyadhMidnight + day - minute;
    pulled(screen);
    ASSERT_EQ(screen->presentation.rows, rowsBefore) << "the records are the same";
    EXPECT_EQ(passedOnScreen(screen), all);
    EXPECT_EQ(nextPrayerOnScreen(screen), nextPrayerLine("Fajr", t->Fajr));
    EXPECT_EQ(daysOnScreen(screen), first);

    // 00:01 of the next day: the strip starts again and "Today" is the second day.
    clock = riyadhMidnight + day + minute;
    pulled(screen);
    ASSERT_EQ(screen->presentation.rows, rowsBefore);
    EXPECT_EQ(passedOnScreen(screen), none);
    const QStringList next = daysOnScreen(screen);
    ASSERT_EQ(next.size(), first.size());
    EXPECT_EQ(next[0], TemperatureRangesCell::dayText(*screen->viewModel->weather.daily[0].dt));
    EXPECT_NE(next[0], L("Today"));
    EXPECT_EQ(next[1], L("Today"));
}

TEST_F(RowsFollowTheClockTest, AnOpenWindowMovesOnAtEachPrayerAndAtMidnightWithoutARequest) {
    clock = servicesMoment;  // 12:41: after Dhuhr
    MainViewController* screen = launched();
    const std::optional<PrayerTimings>& t = screen->viewModel->weather.prayerTimes->timings;
    ASSERT_TRUE(t);
    ASSERT_GT(prayerMoment(screen, "Asr"), clock) << "the sample's Asr comes after 12:41";
    ASSERT_LT(prayerMoment(screen, "Dhuhr"), clock);
    EXPECT_EQ(passedOnScreen(screen), QList<bool>({true, true, true, false, false, false}));
    EXPECT_EQ(nextPrayerOnScreen(screen), nextPrayerLine("Asr", t->Asr));
    const qsizetype requests = services.requestLog().size();

    // Asr passes.
    clockReaches(screen, prayerMoment(screen, "Asr") + 1);
    EXPECT_EQ(nextPrayerOnScreen(screen), nextPrayerLine("Maghrib", t->Maghrib));
    EXPECT_EQ(passedOnScreen(screen), QList<bool>({true, true, true, true, false, false}));

    // Isha passes: tomorrow's Fajr is next, every item has passed.
    clockReaches(screen, prayerMoment(screen, "Isha") + 1);
    EXPECT_EQ(nextPrayerOnScreen(screen), nextPrayerLine("Fajr", t->Fajr));
    EXPECT_EQ(passedOnScreen(screen), QList<bool>(6, true));
    EXPECT_EQ(daysOnScreen(screen).value(0), L("Today"));

    // Midnight: a new day for the strip and for "Today".
    clockReaches(screen, riyadhMidnight + day);
    EXPECT_EQ(passedOnScreen(screen), QList<bool>(6, false));
    EXPECT_EQ(nextPrayerOnScreen(screen), nextPrayerLine("Fajr", t->Fajr));
    const QStringList days = daysOnScreen(screen);
    ASSERT_GE(days.size(), 2);
    EXPECT_NE(days[0], L("Today"));
    EXPECT_EQ(days[1], L("Today"));

    // The timer itself: with the clock a quarter second before the next Fajr and running, the
    // screen moves on to Dhuhr when the clock gets there.
    const double fajr = prayerMoment(screen, "Fajr", riyadhMidnight + day);
    const double lead = Date::now().timeIntervalSince1970 - fajr + 0.25;
    Clock::setForTesting([lead] { return Date{Date::now().timeIntervalSince1970 - lead}; });
    ASSERT_TRUE(waitUntil([&] { return nextPrayerOnScreen(screen) == nextPrayerLine("Dhuhr", t->Dhuhr); }));
    EXPECT_EQ(passedOnScreen(screen), QList<bool>({true, false, false, false, false, false}));

    // All of it from the answer held: no request went out.
    settleNetwork();
    EXPECT_EQ(services.requestLog().size(), requests);
}

TEST_F(RowsFollowTheClockTest, ARunningOrFailedRefreshKeepsTheRowsOnScreenAndTheirClock) {
    clock = servicesMoment;
    MainViewController* screen = launched();
    auto* timer = screen->findChild<WallClockTimer*>();
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(timer->isActive());
    const auto rows = screen->presentation.rows;

    // While a refresh of the same place runs, and after it failed, the rows on screen stay
    // in the row model and go on following the clock.
    services.setFailure(SampleServices::Endpoint::Daily, SampleServices::Failure::NotJSON);
    URLSession::shared().removeAllCachedResponses();
    screen->refresh();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(screen->presentation.rows, rows);
    ASSERT_TRUE(waitUntil([&] { return !presentedAlerts().isEmpty(); }));
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(screen->presentation.rows, rows);
    EXPECT_GE(screen->presentation.prayerIndex, 0);
}

TEST_F(RowsFollowTheClockTest, AHeightThatArrivesAfterTheRowsShowsAtTheNextReload) {
    MainViewController* screen = launched();
    auto* sun = shown<SunRiseSetWindCell>(screen, "SunRiseSetWindCell");
    ASSERT_NE(sun, nullptr);
    const QString before = sun->seaLevelLbl->isHidden() ? QString() : sun->seaLevelLbl->text();

    // The elevation answer comes in its own time; the air quality's reload follows it.
    ElevationHelper::lastElevation = QStringLiteral("1234");
    screen->tableView->reloadData();
    uitest::flushLayout(3);
    sun = shown<SunRiseSetWindCell>(screen, "SunRiseSetWindCell");
    ASSERT_NE(sun, nullptr);
    EXPECT_FALSE(sun->seaLevelLbl->isHidden());
    EXPECT_EQ(sun->seaLevelLbl->text(), L("Sea Level:") + " 1234 " + L("M"));
    EXPECT_NE(sun->seaLevelLbl->text(), before);
}

class RowsFollowTheClockOnScreen : public RowsFollowTheClockTest,
                                   public ::testing::WithParamInterface<std::tuple<const char*, int>> {};

// After Asr has passed in an open window: the whole screen, in both languages and at a phone's
// and a desktop's width, written to KESTROVA_RENDER_DIR when it is set, to look at.
TEST_P(RowsFollowTheClockOnScreen, TheMovedOnRowsPaintInTheInterfaceDirection) {
    const auto [language, width] = GetParam();
    UserDefaults::standard().setObject(QVariantList{QString::fromLatin1(language)}, "AppleLanguages");
    Localization::reload();
    clock = servicesMoment;
    MainViewController* screen = launched();
    const std::optional<PrayerTimings>& t = screen->viewModel->weather.prayerTimes->timings;
    ASSERT_TRUE(t);
    clockReaches(screen, prayerMoment(screen, "Asr") + 1);
    window()->resize(width, int(screen->tableView->contentSize().height()) + 200);
    uitest::flushLayout(5);
    EXPECT_EQ(nextPrayerOnScreen(screen), nextPrayerLine("Maghrib", t->Maghrib));
    EXPECT_EQ(passedOnScreen(screen), QList<bool>({true, true, true, true, false, false}));
    EXPECT_EQ(daysOnScreen(screen).value(0), L("Today"));

    QTemporaryDir out;
    const QString dir = qEnvironmentVariable("KESTROVA_RENDER_DIR", out.path());
    const QString path = dir + QStringLiteral("/clock-%1-%2.png").arg(QString::fromLatin1(language)).arg(width);
    ASSERT_TRUE(uitest::renderToPng(window(), path));
    EXPECT_EQ(QImage(path).width(), width);
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndWidths, RowsFollowTheClockOnScreen,
                         ::testing::Combine(::testing::Values("en", "ar"), ::testing::Values(390, 900)));

}  // namespace
}  // namespace kestrova::testing
