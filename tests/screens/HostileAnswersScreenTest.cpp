// Answers no real service gives (a place name of a megabyte, an answer of 3 MiB) leave the
// forecast window answering: the main thread never stays away from its event loop for long
// while the answer is fetched, refused or shown, and the screen ends on its usual path.
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "Platform/UI/ActivityIndicator.h"
#include "Platform/UI/Label.h"
#include "RenderToPng.h"
#include "RequestHeads.h"
#include "ScreenTestSupport.h"
#include "Screens/Forecast/Cells/WeatherTableViewCell.h"

namespace kestrova::testing {
namespace {

using Endpoint = SampleServices::Endpoint;
using Failure = SampleServices::Failure;

// The longest a step of the main thread may take here. The freezes this guards against
// took seconds; an ordinary refresh already spends tens of milliseconds in one step, and
// sanitizer builds run every step several times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kLongestStepMs = 1000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr double kLongestStepMs = 1000;
#else
constexpr double kLongestStepMs = 100;
#endif
#else
constexpr double kLongestStepMs = 100;
#endif

// Ticks on the main thread's event loop and keeps the longest time the thread spent working
// between two ticks: how long the window could not have answered. Counted in the thread's
// own processor time, so a busy machine that leaves the thread waiting to run does not count.
class MainThreadWatchdog {
public:
    MainThreadWatchdog() {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(5);
        last = threadMs();
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const double now = threadMs();
            longest = std::max(longest, now - last);
            last = now;
        });
        timer.start();
    }
    double longestStepMs() const { return std::max(longest, threadMs() - last); }

private:
    static double threadMs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
    }
    QTimer timer;
    double last = 0;
    double longest = 0;
};

// The weather service's address for the test: the current weather is the given body, every
// other request is sent on to the sample services by a redirect.
class HostileWeatherServer {
public:
    HostileWeatherServer(QByteArray weatherBody, QString upstreamBase)
        : body(std::move(weatherBody)), upstream(std::move(upstreamBase)) {
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                onEachRequestHead(socket, [this, socket](const QByteArray&, const QByteArray& target) {
                    if (target.startsWith("/data/2.5/weather?")) {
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
