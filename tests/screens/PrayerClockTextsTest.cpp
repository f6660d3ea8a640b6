// Prayer answers whose clock texts are no time of the day ("25:99", "--", empty): the header
// names the next prayer that has a time, or none; the strip leaves a clock time out of range
// empty and shows other text as it stands; never a time the service did not send. The screen
// is rendered at a phone's and a tablet's width, in English and Arabic (KESTROVA_RENDER_DIR
// keeps the pictures).
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/DateTime.h"
#include "Platform/UI/Label.h"
#include "RenderToPng.h"
#include "RequestHeads.h"
#include "ScreenTestSupport.h"
#include "Screens/Forecast/Cells/WeatherTableViewCell.h"
#include "Screens/Forecast/TimeTableCellPresentation.h"
#include "Screens/Sheets/DailyPopupViewController.h"

namespace kestrova::testing {
namespace {

// The prayer-times service on 127.0.0.1, answering "timings" with the given clock texts.
class PrayerService {
public:
    // Each connection is read request by request: a target starting "/v1/timings?" gets the JSON
    // answer with status 200, and any other target gets a 404 with an empty body and a
    // Content-Length of 0.
    PrayerService() {
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                // answer() reads the timings member when each request arrives, so a test can
                // change the timings between refreshes without restarting the server.
                onEachRequestHead(socket, [this, socket](const QByteArray&, const QByteArray& target) {
                    const QByteArray body = target.startsWith("/v1/timings?") ? answer() : QByteArray();
                    socket->write((body.isEmpty() ? "HTTP/1.1 404 Not Found\r\n" : "HTTP/1.1 200 OK\r\n") +
                                  QByteArray("Content-Type: application/json\r\nConnection: close\r\n"
                                             "Content-Length: ") +
                                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    // The reply says "Connection: close" and the socket is closed after writing,
                    // so each request is served on its own connection.
                    socket->disconnectFromHost();
                });
                // The socket is deleted once the client has gone, whichever side closed first.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // Port 0 lets the system pick a free port, which baseURL() reads back; a failed listen
        // marks the test failed but does not stop it.
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    }
    QString baseURL() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }

    // Set by each test before shownAt; it is sent unchanged as the "timings" object, so malformed
    // clock texts reach the app exactly as written.
    QJsonObject timings;

private:
    // Only the timings vary: the Hijri date, the readable date and the Riyadh metadata are the
    // same in every answer.
    QByteArray answer() const {
        const QJsonObject hijri{
            {"date", "05-12-1445"},
            {"day", "05"},
            {"weekday", QJsonObject{{"en", "Al Thalaata"}, {"ar", "الثلاثاء"}}},
            {"month", QJsonObject{{"number", 12}, {"en", "Dhū al-Ḥijjah"}, {"ar", "ذوالحجة"}}},
            {"year", "1445"}};
        const QJsonObject data{
            {"timings", timings},
            {"date", QJsonObject{{"readable", "11 Jun 2024"}, {"hijri", hijri}}},
            {"meta",
             QJsonObject{{"latitude", 24.7136}, {"longitude", 46.6753}, {"timezone", "Asia/Riyadh"}}}};
        return QJsonDocument(QJsonObject{{"code", 200}, {"status", "OK"}, {"data", data}})
            .toJson(QJsonDocument::Compact);
    }
    QTcpServer server;
};

// Fajr must always be given; the other four prayers default to a valid Riyadh day. Sunrise,
// Sunset, Imsak and Midnight are always real times, so Sunrise gives the strip one known good
// value.
QJsonObject riyadhTimings(const char* fajr, const char* dhuhr = "11:51", const char* asr = "15:14",
                          const char* maghrib = "18:43", const char* isha = "20:13") {
    return {{"Fajr", fajr}, {"Sunrise", "04:59"}, {"Dhuhr", dhuhr},
            {"Asr", asr},   {"Sunset", "18:43"},  {"Maghrib", maghrib},
            {"Isha", isha}, {"Imsak", "03:24"},   {"Midnight", "23:51"}};
}

// 11 June 2024 in Riyadh (UTC+3) at the hour and minute.
qint64 riyadhAt(int hour, int minute) { return 1718053200 + hour * 3600 + minute * 60; }

// Each test runs once per language code given at the instantiation, and GetParam() returns that
// code.
class PrayerClockTextsTest : public ScreenTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The device is set to UTC, so Riyadh's clock (UTC+3) differs from the device's. The language
    // goes into "AppleLanguages" and Localization::reload() follows it, so L() then returns text
    // in that language.
    void SetUp() override {
        ScreenTest::SetUp();
        TimeZone::setCurrentForTesting(QStringLiteral("UTC"));
        UserDefaults::standard().setObject(QVariantList{QString::fromLatin1(GetParam())}, "AppleLanguages");
        Localization::reload();
        setInfo(QStringLiteral("PrayerBaseURL"), prayers.baseURL());
    }
    // The clock and zone are reset after the base teardown has finished with the screen.
    void TearDown() override {
        ScreenTest::TearDown();
        Clock::resetForTesting();
        TimeZone::setCurrentForTesting(QString());
    }

    // The screen after a refresh for Riyadh at the moment, with the prayer answer's times.
    MainViewController* shownAt(qint64 moment) {
        services.setFixedTime(moment);
        // Cached responses are cleared so each refresh asks the service again rather than reusing
        // an earlier answer.
        URLSession::shared().removeAllCachedResponses();
        MainViewController* screen = this->screen();
        // The first call launches the app at Riyadh's coordinates; later calls reuse the screen
        // and request the weather for the same place again.
        if (!screen) {
            useSource(SimulatedPositionSource::Behaviour::Deliver, {fixAt(24.7136, 46.6753)});
            screen = launch();
        } else {
            screen->requestWeather(CLLocation(24.7136, 46.6753));
        }
        if (!screen) return nullptr;
        Clock::setForTesting(Date{double(moment)});
        // The wait ends only when the model holds an answer with this Fajr text and both the
        // header and the prayer strip exist.
        const QString fajr = prayers.timings.value("Fajr").toString();
        EXPECT_TRUE(waitUntil([&] {
            const auto& p = screen->viewModel->weather.prayerTimes;
            return p && p->timings && p->timings->Fajr == fajr && header(screen) && stripTimes(screen);
        }));
        // Waiting for the loading indicator to hide, then flushing layout, keeps the checks and
        // pictures off a half-updated screen.
        EXPECT_TRUE(waitUntil([&] { return screen->indicatorLoader->isHidden(); }));
        uitest::flushLayout(5);
        return screen;
    }

    // The prayer strip's times, Fajr first.
    static std::optional<QList<std::optional<QString>>> stripTimes(const MainViewController* screen) {
        // The strip is the first row whose title starts with the localized "Prayer Times" and that
        // has sections. With no such row the result is nullopt, which keeps shownAt's wait going.
        for (const PresentationRow& row : screen->presentation.rows)
            if (const auto* strip = row.as<TimeTableCellPresentation>();
                strip && strip->title && strip->title->startsWith(L("Prayer Times")) && strip->sections) {
                QList<std::optional<QString>> times;
                for (const TimeCollectionCellPresentation& item : *strip->sections) times.append(item.time);
                return times;
            }
        return std::nullopt;
    }

    // The header is the cell at row 0; the result is null if there is no table view or if that
    // cell is some other class.
    static WeatherTableViewCell* headerCard(MainViewController* screen) {
        return screen->tableView ? qobject_cast<WeatherTableViewCell*>(
                                       screen->tableView->cellForRowAt(IndexPath::forRow(0)))
                                 : nullptr;
    }

    // The header's line for the prayer at that clock time in Riyadh.
    static QString nextPrayerText(const char* name, int hour, int minute) {
        // The expected line uses the app's own timeText in Riyadh's zone, so it follows each
        // language's number and AM/PM format; the English case also checks the literal text.
        return L("Next prayer") + ": " + L(QString::fromLatin1(name)) + QString::fromUtf8(" \u2022 ") +
               PrayerTimesModel::timeText(Date{double(riyadhAt(hour, minute))},
                                          TimeZone::named(QStringLiteral("Asia/Riyadh")));
    }

    // The folder is KESTROVA_RENDER_DIR if set, otherwise the test's temporary directory; for
    // example "fajr-no-time-390" in English becomes "fajr-no-time-390-en.png".
    QString renderPath(const QString& name) {
        const QString folder = qEnvironmentVariable("KESTROVA_RENDER_DIR", out.path());
        QDir().mkpath(folder);
        return folder + QLatin1Char('/') + name + QLatin1Char('-') + QString::fromLatin1(GetParam()) +
               QStringLiteral(".png");
    }

    // The screen and the day sheet at a phone's and a tablet's width.
    void renderAtWidths(MainViewController* screen, const QString& name) {
        // At each width the whole window is rendered and its width checked. The strip row is then
        // scrolled to 8 points below the top, clamped to the table's maximum offset, and rendered
        // again.
        for (const int width : {390, 900}) {
            window()->resize(width, Window::defaultHeight);
            uitest::flushLayout(5);
            const QString path = renderPath(QStringLiteral("%1-%2").arg(name).arg(width));
            ASSERT_TRUE(uitest::renderToPng(window(), path, 1));
            EXPECT_EQ(QImage(path).width(), width);
            // The prayer strip.
            const qint64 strip = screen->presentation.prayerIndex;
            ASSERT_GE(strip, 0);
            const QRectF row = screen->tableView->rectForRowAt(IndexPath::forRow(strip));
            screen->tableView->setContentOffset(
                QPointF(0, std::min(row.top() - 8, screen->tableView->maximumContentOffset().y())), false);
            uitest::flushLayout(5);
            ASSERT_TRUE(uitest::renderToPng(
                window(), renderPath(QStringLiteral("%1-%2-strip").arg(name).arg(width)), 1));
            screen->tableView->setContentOffset(QPointF(0, 0), false);
        }
        // The window goes back to its default width before the sheet for the second day (daily[1])
        // is opened.
        window()->resize(Window::defaultWidth, Window::defaultHeight);
        uitest::flushLayout(3);
        ASSERT_GE(screen->viewModel->weather.daily.size(), 2);
        screen->showDayDetail(screen->viewModel->weather.daily[1]);
        auto* sheet = qobject_cast<DailyPopupViewController*>(screen->presentedViewController());
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(
            waitUntil([&] { return sheet->tableView && sheet->tableView->visibleCells().size() >= 2; }));
        // The wait lets the sheet finish its presenting transition before it is rendered.
        EXPECT_TRUE(waitUntil([&] { return !sheet->transitionCoordinator(); }));
        for (const int width : {390, 900}) {
            window()->resize(width, Window::defaultHeight);
            uitest::flushLayout(5);
            ASSERT_TRUE(
                uitest::renderToPng(window(), renderPath(QStringLiteral("day-sheet-%1").arg(width)), 1));
            // Further down: the precipitation section with its percentages.
            sheet->tableView->setContentOffset(
                QPointF(0, std::min<qreal>(360, sheet->tableView->maximumContentOffset().y())), false);
            uitest::flushLayout(5);
            ASSERT_TRUE(uitest::renderToPng(window(),
                                            renderPath(QStringLiteral("day-sheet-%1-lower").arg(width)), 1));
            sheet->tableView->setContentOffset(QPointF(0, 0), false);
        }
        // The sheet is dismissed and the window restored, so later steps start from the bare
        // screen at default size.
        screen->dismissViewController(false);
        ASSERT_TRUE(waitUntil([&] { return screen->presentedViewController() == nullptr; }));
        window()->resize(Window::defaultWidth, Window::defaultHeight);
        uitest::flushLayout(3);
    }

    PrayerService prayers;
    QTemporaryDir out;
};

// At 02:00 in Riyadh, Fajr would be next, but "25:99" is no time of the day, so the header skips
// to Dhuhr at 11:51. In the strip, Fajr (index 0) has no time and Dhuhr (index 2) shows "11:51".
TEST_P(PrayerClockTextsTest, AFajrThatIsNoTimeIsSkippedAndShowsNoTime) {
    prayers.timings = riyadhTimings("25:99");

    // Before Fajr would be: the next prayer with a time is Dhuhr.
    MainViewController* screen = shownAt(riyadhAt(2, 0));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(header(screen)->nextPrayer, nextPrayerText("Dhuhr", 11, 51));
    if (QLatin1String(GetParam()) == QLatin1String("en")) {
        EXPECT_EQ(header(screen)->nextPrayer, QString::fromUtf8("Next prayer: Dhuhr \u2022 11:51 AM"));
    }
    const auto times = stripTimes(screen);
    ASSERT_TRUE(times);
    ASSERT_EQ(times->size(), 6);
    EXPECT_EQ(times->at(0), std::nullopt) << "Fajr shows as a missing time";
    EXPECT_EQ(times->at(2), QString("11:51"));
    WeatherTableViewCell* card = headerCard(screen);
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->nextPrayerLabel()->isHidden());
    EXPECT_EQ(card->nextPrayerLabel()->text(), nextPrayerText("Dhuhr", 11, 51));
    renderAtWidths(screen, QStringLiteral("fajr-no-time"));

    // After Isha tomorrow's Fajr would come next; it has no time, so no next prayer shows
    // (never "Fajr • 12:00 AM").
    screen = shownAt(riyadhAt(21, 30));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(header(screen)->nextPrayer, std::nullopt);
    card = headerCard(screen);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->nextPrayerLabel()->isHidden());
}

// At 10:00 every prayer from Fajr to Isha is either out of range ("25:99", "24:00", "18:60") or
// not a clock time at all ("--", ""), so no prayer can be named.
TEST_P(PrayerClockTextsTest, WithNoTimeOfTheDayNoNextPrayerShows) {
    prayers.timings = riyadhTimings("25:99", "24:00", "--", "", "18:60");
    MainViewController* screen = shownAt(riyadhAt(10, 0));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(header(screen)->nextPrayer, std::nullopt);
    const auto times = stripTimes(screen);
    ASSERT_TRUE(times);
    ASSERT_EQ(times->size(), 6);
    // Sunrise, a real time, shows its time; the clock times out of range show as missing;
    // the texts that are no clock time ("--", empty) show as they stand.
    EXPECT_EQ(*times, (QList<std::optional<QString>>{std::nullopt, QString("04:59"), std::nullopt,
                                                     QString("--"), QString(""), std::nullopt}));
    WeatherTableViewCell* card = headerCard(screen);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->nextPrayerLabel()->isHidden());
    renderAtWidths(screen, QStringLiteral("no-prayer-time"));
}

// Both tests run in English and in Arabic, and the language code is added to every picture's file
// name.
INSTANTIATE_TEST_SUITE_P(Languages, PrayerClockTextsTest, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace kestrova::testing
