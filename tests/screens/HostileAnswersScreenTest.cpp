// Answers no real service gives (a place name of a megabyte, an answer of 3 MiB) leave the
// forecast window answering: the main thread never stays away from its event loop for long
// while the answer is fetched, refused or shown, and the screen ends on its usual path.
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "MainThreadWatchdog.h"
#include "Platform/UI/ActivityIndicator.h"
#include "Platform/UI/Label.h"
#include "RenderToPng.h"
#include "RequestHeads.h"
#include "ScreenTestSupport.h"
#include "Screens/Forecast/Cells/TemperatureRangesCell.h"
#include "Screens/Forecast/Cells/WeatherTableViewCell.h"

namespace kestrova::testing {
namespace {

using Endpoint = SampleServices::Endpoint;
using Failure = SampleServices::Failure;

// The weather service's address for the test: the requests of one path (the current
// weather by default) get the given body, every other request is sent on to the sample
// services by a redirect.
class HostileWeatherServer {
public:
    HostileWeatherServer(QByteArray answerBody, QString upstreamBase,
                         QByteArray answeredPath = "/data/2.5/weather?")
        : body(std::move(answerBody)), upstream(std::move(upstreamBase)), path(std::move(answeredPath)) {
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                onEachRequestHead(socket, [this, socket](const QByteArray&, const QByteArray& target) {
                    if (target.startsWith(path)) {
                        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n"
                                      "Content-Length: " +
                                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    } else {
                        socket->write("HTTP/1.1 307 Temporary Redirect\r\nConnection: close\r\nLocation: " +
                                      upstream.toUtf8() + target + "\r\nContent-Length: 0\r\n\r\n");
                    }
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    }
    QString baseURL() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }

private:
    QByteArray body;
    QString upstream;
    QByteArray path;
    QTcpServer server;
};

class HostileAnswersScreenTest : public ScreenTest {
protected:
    // The screen launched on the usual answers, its first forecast shown.
    MainViewController* launchShown() {
        useSource(SimulatedPositionSource::Behaviour::Deliver, {fixAt(24.7136, 46.6753)});
        MainViewController* screen = launch();
        EXPECT_TRUE(waitUntil([&] { return header(screen) && header(screen)->locationName; }));
        EXPECT_TRUE(waitUntil([&] { return screen->indicatorLoader->isHidden(); }));
        return screen;
    }
    static CLLocation riyadh() { return CLLocation(24.7136, 46.6753); }
};

TEST_F(HostileAnswersScreenTest, AMegabyteNameLeavesTheWindowAnsweringAndShowsTheForecast) {
    MainViewController* screen = launchShown();
    const QString name = QStringLiteral("Riyadh الرياض ").repeated(1024 * 1024 / 20);
    QFile fixture(QStringLiteral(KESTROVA_FIXTURES_DIR "/models/weather_oslo.json"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    QJsonObject answer = QJsonDocument::fromJson(fixture.readAll()).object();
    answer.insert(QStringLiteral("name"), name);
    const QByteArray body = QJsonDocument(answer).toJson(QJsonDocument::Compact);
    ASSERT_GT(body.size(), 1024 * 1024);
    HostileWeatherServer hostile(body, services.baseURL());
    setInfo(QStringLiteral("WeatherBaseURL"), hostile.baseURL());

    MainThreadWatchdog watchdog;
    screen->requestWeather(riyadh());
    ASSERT_TRUE(waitUntil([&] { return header(screen) && header(screen)->locationName == name; }));
    ASSERT_TRUE(waitUntil([&] { return screen->indicatorLoader->isHidden(); }));
    // The table has laid out and painted the new rows.
    uitest::flushLayout(5);
    const double longest = watchdog.longestStepMs();
    std::printf("longest main-thread step: %.1f ms\n", longest);
    // The header card shows the start of the name.
    auto* card = screen->tableView ? qobject_cast<WeatherTableViewCell*>(
                                         screen->tableView->cellForRowAt(IndexPath::forRow(0)))
                                   : nullptr;
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->locationNameLbl);
    EXPECT_LE(longest, kLongestStepMs);
    EXPECT_TRUE(card->locationNameLbl->text().startsWith(QStringLiteral("Riyadh")));
    EXPECT_TRUE(presentedAlerts().isEmpty());
    EXPECT_TRUE(uitest::renderToPng(window(), dir.filePath(QStringLiteral("long-name.png")), 1));
}

// A daily answer that fits under the answer limit by having tens of thousands of tiny days:
// the first days are real ones, the rest carry extreme temperatures that would widen the
// card's scale if any of them got through.
QByteArray manyCompactDays(int count, qint64 firstDay) {
    QByteArray list;
    list.reserve(count * 32);
    for (int i = 0; i < count; ++i) {
        if (i) list += ',';
        if (i < 20)
            list += "{\"dt\":" + QByteArray::number(firstDay + i * 86400) + ",\"temp\":{\"day\":30,\"min\":" +
                    QByteArray::number(18 + i % 4) + ",\"max\":" + QByteArray::number(30 + i % 6) +
                    "},\"weather\":[{\"id\":800,\"main\":\"Clear\",\"description\":\"sky is clear\","
                    "\"icon\":\"01d\"}],\"humidity\":20,\"pop\":0}";
        else
            list += "{\"temp\":{\"min\":-60,\"max\":60}}";
    }
    return "{\"cod\":\"200\",\"message\":0,\"cnt\":" + QByteArray::number(count) + ",\"list\":[" + list + "]}";
}

TEST_F(HostileAnswersScreenTest, FiftyThousandCompactDaysShowTheFirstSixteenWithoutHoldingTheWindow) {
    QTemporaryDir out;
    const QString renders = qEnvironmentVariable("KESTROVA_RENDER_DIR", out.path());
    const qint64 firstDay = QDateTime::currentSecsSinceEpoch();
    const QByteArray body = manyCompactDays(50000, firstDay);
    ASSERT_LT(body.size(), URLRequest::defaultAnswerLimit);
    HostileWeatherServer hostile(body, services.baseURL(), "/data/2.5/forecast/daily?");
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        UserDefaults::standard().setObject(QVariantList{language}, "AppleLanguages");
        Localization::reload();
        setInfo(QStringLiteral("WeatherBaseURL"), services.baseURL());
        MainViewController* screen = launchShown();
        setInfo(QStringLiteral("WeatherBaseURL"), hostile.baseURL());
        URLSession::shared().removeAllCachedResponses();

        MainThreadWatchdog watchdog;
        screen->requestWeather(riyadh());
        const auto rangesRow = [&]() -> qsizetype {
            for (qsizetype i = 0; i < screen->presentation.rows.size(); ++i)
                if (const auto* r = screen->presentation.rows[i].as<TemperatureRangesPresentation>())
                    if (!r->days.isEmpty()) return i;
            return -1;
        };
        ASSERT_TRUE(waitUntil([&] { return rangesRow() >= 0; }));
        ASSERT_TRUE(waitUntil([&] { return screen->indicatorLoader->isHidden(); }));
        uitest::flushLayout(5);
        const IndexPath row = IndexPath::forRow(int(rangesRow()));
        screen->tableView->scrollToRow(row, TableViewScrollPosition::Top, false);
        uitest::flushLayout(5);
        const double longest = watchdog.longestStepMs();
        std::printf("longest main-thread step: %.1f ms\n", longest);
        EXPECT_LE(longest, kLongestStepMs);

        // The card, the days kept for the reminders and the stored model hold the service's
        // first sixteen days, in its order.
        auto* card = qobject_cast<TemperatureRangesCell*>(screen->tableView->cellForRowAt(row));
        ASSERT_NE(card, nullptr);
        ASSERT_EQ(card->displayedDays.size(), 16);
        ASSERT_TRUE(screen->viewModel->weather.current);
        const qint64 offset = screen->viewModel->weather.current->timeZoneOffset;
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(card->displayedDays[i].dt, firstDay + i * 86400 + offset) << i;
            EXPECT_EQ(card->displayedDays[i].tempMax, float(30 + i % 6)) << i;
        }
        EXPECT_EQ(screen->shownDays, card->displayedDays);
        EXPECT_EQ(screen->viewModel->weather.daily, card->displayedDays);
        EXPECT_TRUE(presentedAlerts().isEmpty());
        for (int width : {390, 900}) {
            window()->resize(width, Window::defaultHeight);
            uitest::flushLayout(5);
            screen->tableView->scrollToRow(row, TableViewScrollPosition::Top, false);
            uitest::flushLayout(5);
            EXPECT_TRUE(uitest::renderToPng(
                window(), renders + QStringLiteral("/many-days-%1-%2.png").arg(language).arg(width), 1));
        }
        Application::shared().setDelegate(nullptr);
        appDelegate.reset();
        EXPECT_TRUE(drainSession(URLSession::shared()));
    }
}

TEST_F(HostileAnswersScreenTest, AnAnswerOfThreeMebibytesFailsWithoutHoldingTheWindow) {
    MainViewController* screen = launchShown();
    services.setFailure(Endpoint::Weather, Failure::Oversized);
    URLSession::shared().removeAllCachedResponses();

    MainThreadWatchdog watchdog;
    screen->requestWeather(riyadh());
    ASSERT_TRUE(waitUntil([&] { return !presentedAlerts().isEmpty(); }));
    std::printf("longest main-thread step: %.1f ms\n", watchdog.longestStepMs());
    EXPECT_LE(watchdog.longestStepMs(), kLongestStepMs);
    EXPECT_EQ(presentedAlerts().first()->alertTitle(), QString("Forecast unavailable"));
    EXPECT_TRUE(screen->indicatorLoader->isHidden());
    // Nothing of the refused answer reached the screen or the cache: asked again, the
    // service is asked again.
    const qsizetype asked = services.requestLog(Endpoint::Weather).size();
    services.clearFailures();
    presentedAlerts().first()->dismissViewController(false);
    screen->requestWeather(riyadh());
    ASSERT_TRUE(waitUntil([&] { return services.requestLog(Endpoint::Weather).size() > asked; }));
    ASSERT_TRUE(waitUntil([&] { return header(screen) && header(screen)->locationName; }));
}

}  // namespace
}  // namespace kestrova::testing
