/*
 * Exercises URLSession against the fixture's sample server and against small loopback servers
 * scripted per test. It covers which thread completions arrive on, how HTTP errors differ from
 * transport errors, timeouts and the test cap, the disk cache and its maximum age, and size limits
 * on answers. It also covers the redirect and plain-http rules, TLS trust, and the lifetime of a
 * session's thread after the session object is gone. The run helper sends one task, waits for its
 * completion on the main thread and counts deliveries, so every test can also check that exactly
 * one arrived. Servers written here react once per request head and build their replies with
 * head().
 */
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <atomic>

#include "NetworkFixture.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/JSON.h"
#include "Platform/Foundation/Localization.h"
#include "RequestHeads.h"

namespace kestrova::testing {
namespace {

// What a completion handed over. calls counts deliveries so a second completion would show, thread
// records where the handler ran, and the three optionals stay empty when nothing was given.
struct Result {
    bool done = false;
    int calls = 0;
    QThread* thread = nullptr;
    std::optional<QByteArray> data;
    std::optional<HTTPURLResponse> response;
    std::optional<URLError> error;
};

// Runs one data task and waits for its completion; the result is copied to the main thread.
Result run(URLSession& session, const URLRequest& request) {
    auto result = std::make_shared<Result>();
    session.dataTask(request,
                     [result](std::optional<QByteArray> data, std::optional<HTTPURLResponse> response,
                              std::optional<URLError> error) {
                         // The thread is read here, inside the handler, before the hop. Inside the
                         // posted lambda it would always be the main thread.
                         QThread* thread = QThread::currentThread();
                         dispatchMain([result, thread, data, response, error] {
                             ++result->calls;
                             result->done = true;
                             result->thread = thread;
                             result->data = data;
                             result->response = response;
                             result->error = error;
                         });
                     });
    (void)QTest::qWaitFor([&] { return result->done; }, 15000);
    // A second completion would be queued by now: the session's thread has run everything
    // it was given, and what it handed to the main thread is delivered.
    (void)drainSession(session);
    drainMainQueue();
    return *result;
}

class URLSessionTest : public NetworkTest {
protected:
    // The key is the last part of the URL text, so another key gives another cache entry.
    QUrl weatherURL(const QString& key = weatherKey) const {
        return QUrl(server.baseURL() +
                    "/data/2.5/weather?lat=24.7136&lon=46.6753&units=Metric&lang=en&APPID=" + key);
    }
};

TEST_F(URLSessionTest, AnswersOnTheSessionThreadWithStatusAndBody) {
    const Result r = run(URLSession::shared(), URLRequest(weatherURL()));
    ASSERT_TRUE(r.done);
    EXPECT_EQ(r.calls, 1);
    // The handler runs on the session's own delegate thread, never on the test's thread.
    EXPECT_EQ(r.thread, URLSession::shared().delegateThread());
    EXPECT_NE(r.thread, QThread::currentThread());
    ASSERT_TRUE(r.response);
    EXPECT_EQ(r.response->statusCode, 200);
    EXPECT_FALSE(r.error);
    ASSERT_TRUE(r.data);
    EXPECT_EQ(JSON::parse(*r.data)["name"].stringValue(), QStringLiteral("Riyadh"));
}

TEST_F(URLSessionTest, HttpErrorStatusIsAnAnswerNotATransportError) {
    server.setFailure(SampleServices::Endpoint::Weather, SampleServices::Failure::Status404);
    const Result r = run(URLSession::shared(), URLRequest(weatherURL()));
    ASSERT_TRUE(r.response);
    EXPECT_EQ(r.response->statusCode, 404);
    // A 404 comes back as a response with its body and no error. Only failures below HTTP produce
    // a URLError.
    EXPECT_FALSE(r.error);
    ASSERT_TRUE(r.data);
    EXPECT_EQ(JSON::parse(*r.data)["cod"].stringValue(), QStringLiteral("404"));
}

TEST_F(URLSessionTest, TransportFailuresGiveAnErrorWithoutBodyOrURL) {
    struct Case {
        const char* name;
        std::function<QUrl()> url;
        int code;
    };
    const int closed = closedPort();
    // Closing the forecast connection mid-body turns an answer that has already begun into
    // NetworkConnectionLost.
    server.setFailure(SampleServices::Endpoint::Forecast, SampleServices::Failure::CloseConnection);
    const Case cases[] = {
        {"closed port",
         [&] {
             return QUrl(
                 QStringLiteral("http://127.0.0.1:%1/data/2.5/weather?APPID=%2").arg(closed).arg(weatherKey));
         },
         URLError::CannotConnectToHost},
        {"closed mid-body",
         [&] { return QUrl(server.baseURL() + "/data/2.5/forecast?lat=1&lon=2&APPID=" + weatherKey); },
         URLError::NetworkConnectionLost},
        // Refused before anything is sent: plain http only goes to this machine.
        {"plain http elsewhere",
         [] {
             return QUrl(QStringLiteral("http://weather.example.com/data/2.5/weather?APPID=") + weatherKey);
         },
         URLError::AppTransportSecurityRequiresSecureConnection},
        {"other scheme", [] { return QUrl(QStringLiteral("ftp://127.0.0.1/file")); },
         URLError::UnsupportedURL},
        {"no host", [] { return QUrl(QStringLiteral("https:///data")); }, URLError::BadURL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = run(URLSession::shared(), URLRequest(c.url()));
        ASSERT_TRUE(r.done);
        EXPECT_EQ(r.calls, 1);
        // No body is handed over on a transport failure, even when bytes had arrived, as in the
        // mid-body case.
        EXPECT_FALSE(r.data);
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->code, c.code);
        // The text is shown to the user: it must not carry the request's URL or key.
        EXPECT_FALSE(r.error->localizedDescription.contains(weatherKey));
        EXPECT_FALSE(r.error->localizedDescription.contains(QStringLiteral("127.0.0.1")));
    }
}

TEST_F(URLSessionTest, ErrorTextFollowsTheInterfaceLanguage) {
    const QUrl closed(QStringLiteral("http://127.0.0.1:%1/data/2.5/weather").arg(closedPort()));
    // The request fails the same way both times. Only the language preference differs between
    // them, so the two texts can be compared directly.
    UserDefaults::standard().setObject(QVariantList{QStringLiteral("ar")}, "AppleLanguages");
    Localization::reload();
    const Result arabic = run(URLSession::shared(), URLRequest(closed));
    UserDefaults::standard().removeObject("AppleLanguages");
    Localization::reload();
    const Result english = run(URLSession::shared(), URLRequest(closed));
    ASSERT_TRUE(arabic.error && english.error);
    EXPECT_EQ(arabic.error->localizedDescription, QStringLiteral("تعذر الاتصال بالخادم."));
    EXPECT_EQ(english.error->localizedDescription, QStringLiteral("Could not connect to the server."));
}

TEST_F(URLSessionTest, ServerThatNeverAnswersTimesOut) {
    server.setFailure(SampleServices::Endpoint::Weather, SampleServices::Failure::Hang);
    // The second argument is the timeout in seconds. 0.3 s against a server that never answers
    // ends in TimedOut, and 10 s of wall time is a generous upper bound.
    URLRequest request(weatherURL(), 0.3);
    QElapsedTimer clock;
    clock.start();
    const Result r = run(URLSession::shared(), request);
    ASSERT_TRUE(r.done);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->code, URLError::TimedOut);
    EXPECT_FALSE(r.data);
    EXPECT_LT(clock.elapsed(), 10000);
}

TEST_F(URLSessionTest, TimeoutCapShortensLongTimeouts) {
    server.setFailure(SampleServices::Endpoint::Weather, SampleServices::Failure::Hang);
    // The cap shortens the request's 60 s timeout to 0.3 s, so the hang still ends quickly.
    URLSession::setTimeoutCapForTesting(0.3);
    const Result r = run(URLSession::shared(), URLRequest(weatherURL(), 60));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->code, URLError::TimedOut);
}

TEST_F(URLSessionTest, ReturnCacheDataElseLoadServesTheStoredAnswerForTheSameURLText) {
    // This policy answers from the stored copy when one exists. The server log shows one request
    // for two runs, yet the stored answer still arrives on the delegate thread with status 200.
    URLRequest cached(weatherURL(), 60, URLRequest::CachePolicy::ReturnCacheDataElseLoad);
    const Result first = run(URLSession::shared(), cached);
    const Result second = run(URLSession::shared(), cached);
    EXPECT_EQ(server.requestLog().size(), 1);
    ASSERT_TRUE(second.data && first.data);
    EXPECT_EQ(*second.data, *first.data);
    ASSERT_TRUE(second.response);
    EXPECT_EQ(second.response->statusCode, 200);
    EXPECT_EQ(second.thread, URLSession::shared().delegateThread());

    // Another URL text (a different key) is another entry; the default policy always asks.
    run(URLSession::shared(),
        URLRequest(weatherURL(weatherKey2), 60, URLRequest::CachePolicy::ReturnCacheDataElseLoad));
    run(URLSession::shared(), URLRequest(weatherURL()));
    // Three requests in all: the first load, the other key's own load, and the default-policy
    // request, which always goes to the server.
    EXPECT_EQ(server.requestLog().size(), 3);
}

TEST_F(URLSessionTest, ErrorAnswersAreNotStored) {
    URLRequest cached(weatherURL(), 60, URLRequest::CachePolicy::ReturnCacheDataElseLoad);
    // A 500 under the caching policy is not kept. Once the failure is cleared, the same request
    // reaches the server again and gets 200.
    server.setFailure(SampleServices::Endpoint::Weather, SampleServices::Failure::Status500);
    run(URLSession::shared(), cached);
    server.clearFailures();
    const Result r = run(URLSession::shared(), cached);
    EXPECT_EQ(server.requestLog().size(), 2);
    ASSERT_TRUE(r.response);
    EXPECT_EQ(r.response->statusCode, 200);
}

TEST_F(URLSessionTest, StoredAnswerOlderThanTheMaximumAgeIsLoadedAnewAndReplaced) {
    // Both clocks are pinned. The session's clock decides a stored answer's age, and the server's
    // puts a different dt into each answer.
    QDateTime now = QDateTime::fromSecsSinceEpoch(1797400000, Qt::UTC);
    URLSession::setClockForTesting([&now] { return now; });
    URLRequest cached(weatherURL(), 60, URLRequest::CachePolicy::ReturnCacheDataElseLoad);
    // maximumCacheAge is in seconds and the boundary is inclusive: an answer stored at T is served
    // at T+600 and reloaded at T+601.
    cached.maximumCacheAge = 600;

    server.setFixedTime(1797400000);
    const Result first = run(URLSession::shared(), cached);
    now = now.addSecs(600);  // exactly the maximum age: still served
    run(URLSession::shared(), cached);
    EXPECT_EQ(server.requestLog().size(), 1);

    now = now.addSecs(1);
    server.setFixedTime(1797400601);
    const Result fresh = run(URLSession::shared(), cached);
    EXPECT_EQ(server.requestLog().size(), 2);
    ASSERT_TRUE(fresh.data && first.data);
    // The differing dt shows this body is the reloaded one, not the stored copy.
    EXPECT_NE(JSON::parse(*fresh.data)["dt"].int64Value(), JSON::parse(*first.data)["dt"].int64Value());

    // The new answer is the stored one from now on.
    now = now.addSecs(300);
    // Stored at T+601 and asked for at T+901, the entry's age is 300 s, so it comes from the
    // cache.
    const Result again = run(URLSession::shared(), cached);
    EXPECT_EQ(server.requestLog().size(), 2);
    ASSERT_TRUE(again.data);
    EXPECT_EQ(*again.data, *fresh.data);

    // A clock set back makes the stored answer untrustworthy, not fresh forever.
    now = now.addSecs(-3600);
    // Moving back to T-2699 gives the entry stored at T+601 an age of -3300 s, which forces a
    // load.
    run(URLSession::shared(), cached);
    EXPECT_EQ(server.requestLog().size(), 3);
}

TEST_F(URLSessionTest, CacheOnDiskHoldsNoKeyInClear) {
    run(URLSession::shared(), URLRequest(weatherURL(), 60, URLRequest::CachePolicy::ReturnCacheDataElseLoad));
    // The shared session must have a cache directory. Every file beneath it is searched for the
    // key and for the APPID= parameter name.
    const QString cacheDir = URLSession::shared().cacheDirectory();
    ASSERT_FALSE(cacheDir.isEmpty());
    int files = 0;
    QDirIterator it(cacheDir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        ++files;
        EXPECT_FALSE(bytes.contains(weatherKey.toUtf8()));
        EXPECT_FALSE(bytes.contains("APPID="));
    }
    EXPECT_GE(files, 1);
}

TEST_F(URLSessionTest, DefaultSessionHasItsOwnThreadAndNoCache) {
    // makeDefaultSession builds a separate session with its own delegate thread. Two runs under
    // the caching policy both reach the server, because this session keeps no cache.
    std::unique_ptr<URLSession> own = URLSession::makeDefaultSession();
    EXPECT_NE(own->delegateThread(), URLSession::shared().delegateThread());
    URLRequest cached(weatherURL(), 60, URLRequest::CachePolicy::ReturnCacheDataElseLoad);
    const Result r = run(*own, cached);
    EXPECT_EQ(r.thread, own->delegateThread());
    run(*own, cached);
    EXPECT_EQ(server.requestLog().size(), 2);
}

TEST_F(URLSessionTest, TaskOutlivesItsSessionObject) {
    // The search screen makes a session per request and lets it go at once.
    auto result = std::make_shared<Result>();
    // A QPointer goes null once the QThread object is deleted; that is how the test sees the
    // thread reclaimed after its session is gone.
    QPointer<QThread> thread;
    {
        std::unique_ptr<URLSession> own = URLSession::makeDefaultSession();
        thread = own->delegateThread();
        // The session is destroyed at the end of this block while the request is still in flight,
        // and the completion must still arrive exactly once.
        own->dataTask(URLRequest(weatherURL()),
                      [result](std::optional<QByteArray> data, std::optional<HTTPURLResponse>,
                               std::optional<URLError>) {
                          dispatchMain([result, data] {
                              ++result->calls;
                              result->done = true;
                              result->data = data;
                          });
                      });
    }
    ASSERT_TRUE(waitFor([&] { return result->done; }));
    EXPECT_EQ(result->calls, 1);
    ASSERT_TRUE(result->data);
    EXPECT_FALSE(result->data->isEmpty());
    // Its thread ends and goes away afterwards.
    EXPECT_TRUE(waitFor([&] { return thread.isNull(); }));
}

TEST_F(URLSessionTest, AThreadThatEndsAfterItsSessionWithNoEventLoopToFollowIsReclaimed) {
    // The session goes while its task runs, the task ends and the thread with it, and the
    // program then ends without the event loop turning again (as a test or a short-lived
    // command does). The thread must not stay behind with its network objects: the
    // sanitizer build reports any of it as a leak when this program ends.
    QThread* thread = nullptr;
    // The flag is atomic because the handler runs on the session's thread and is read from the
    // main thread without dispatchMain.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    {
        std::unique_ptr<URLSession> own = URLSession::makeDefaultSession();
        thread = own->delegateThread();
        own->dataTask(URLRequest(weatherURL()),
                      [finished](std::optional<QByteArray>, std::optional<HTTPURLResponse>,
                                 std::optional<URLError>) { finished->store(true); });
    }
    // Blocks the main thread, so the deferred delete queued for the thread stays queued.
    ASSERT_TRUE(thread->wait(15000));
    EXPECT_TRUE(finished->load());
}

TEST_F(URLSessionTest, AThreadStillWaitingWhenTheProgramEndsIsStoppedAndReclaimed) {
    // The session goes while the server holds its answer back, and the program ends with
    // the task still open: its thread is stopped and reclaimed as the application ends,
    // without a completion.
    server.setFailure(SampleServices::Endpoint::Weather, SampleServices::Failure::Hang);
    auto calls = std::make_shared<std::atomic<int>>(0);
    {
        std::unique_ptr<URLSession> own = URLSession::makeDefaultSession();
        own->dataTask(URLRequest(weatherURL(), 60),
                      [calls](std::optional<QByteArray>, std::optional<HTTPURLResponse>,
                              std::optional<URLError>) { ++*calls; });
    }
    // Waiting until the server has logged the request makes sure the task is in flight when the
    // test ends. The server never answers, so the handler has not run.
    ASSERT_TRUE(waitFor([&] { return !server.requestLog().isEmpty(); }));
    EXPECT_EQ(calls->load(), 0);
}

// The self-signed certificate for 127.0.0.1 of the fixtures, as a server's configuration.
QSslConfiguration selfSignedServerConfiguration() {
    QFile certFile(QStringLiteral(KESTROVA_FIXTURES_DIR "/network/selfsigned-cert.pem"));
    QFile keyFile(QStringLiteral(KESTROVA_FIXTURES_DIR "/network/selfsigned-key.pem"));
    // Both PEM files must open; the key is read as an elliptic-curve key.
    EXPECT_TRUE(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(&certFile, QSsl::Pem));
    config.setPrivateKey(QSslKey(&keyFile, QSsl::Ec, QSsl::Pem));
    return config;
}

TEST_F(URLSessionTest, HttpsRefusesAServerWhoseCertificateIsNotTrusted) {
    if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "no TLS backend";
    QSslServer tls;
    tls.setSslConfiguration(selfSignedServerConfiguration());
    int handshakes = 0, requests = 0;
    // handshakes counts the TLS handshakes the server began, and requests counts reads after one.
    // Together they show the client connected but sent nothing.
    QObject::connect(&tls, &QSslServer::startedEncryptionHandshake, [&](QSslSocket*) { ++handshakes; });
    QObject::connect(&tls, &QTcpServer::pendingConnectionAvailable, [&] {
        QTcpSocket* socket = tls.nextPendingConnection();
        QObject::connect(socket, &QIODevice::readyRead, socket, [&requests, socket] {
            ++requests;
            socket->readAll();
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
        });
    });
    ASSERT_TRUE(tls.listen(QHostAddress::LocalHost, 0));
    const QUrl url(QStringLiteral("https://127.0.0.1:%1/data/2.5/weather?APPID=%2")
                       .arg(tls.serverPort())
                       .arg(weatherKey));
    const Result r = run(URLSession::shared(), URLRequest(url, 5));
    ASSERT_TRUE(r.done);
    EXPECT_GE(handshakes, 1);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->code, URLError::ServerCertificateUntrusted);
    EXPECT_FALSE(r.data);
    EXPECT_EQ(requests, 0);  // nothing, key included, went over the untrusted connection
}

// A loopback server whose answers the test writes: the handler gets the socket once a
// request's head has arrived, with the request's path.
class ScriptedServer {
public:
    using Handler = std::function<void(QTcpSocket*, const QByteArray& path)>;
    // Each request head seen is counted and its first 60 characters kept, with whitespace
    // simplified, before the handler writes the answer.
    explicit ScriptedServer(Handler h) : handler(std::move(h)) {
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                onEachRequestHead(socket, [this, socket](const QByteArray& head, const QByteArray& path) {
                    ++requests;
                    heads << QString::fromLatin1(head.left(60)).simplified();
                    handler(socket, path);
                });
            }
        });
        // Listening on port 0 takes a free loopback port, which base() reads back.
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }
    int requests = 0;
    QStringList heads;  // the start of each request, for a failure message

private:
    Handler handler;
    QTcpServer server;
};

// Builds a response head with reason X, Connection: close and the extra header lines, ended by the
// blank line. head(302, "Location: /a\r\n") gives "HTTP/1.1 302 X", "Connection: close",
// "Location: /a" and then the blank line.
QByteArray head(int status, const QByteArray& extra) {
    return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nConnection: close\r\n" + extra + "\r\n";
}

// Deflate data (what Content-Encoding: deflate carries) of that many spaces.
QByteArray deflatedSpaces(qsizetype count) { return qCompress(QByteArray(count, ' '), 9).mid(4); }

TEST_F(URLSessionTest, AnswerLongerThanItsLimitFailsAndIsNotCached) {
    // defaultAnswerLimit is the cap unless maximumAnswerSize is set lower. Each case exceeds its
    // limit except the last, whose body is the JSON padded with spaces to exactly the limit.
    const qint64 big = URLRequest::defaultAnswerLimit;
    struct Case {
        const char* name;
        qint64 limit;
        QByteArray answer;
        bool fails;
    };
    const QByteArray json = "{\"name\":\"Riyadh\"}";
    // 3 << 20 is 3145728 bytes and 600 << 10 is 614400 bytes. The cases cover a declared length,
    // no length, a small deflate body that inflates past the limit, the small-answer limit and an
    // error status.
    const Case cases[] = {
        {"3 MiB with its length", big, head(200, "Content-Length: 3145728\r\n") + QByteArray(3 << 20, ' '),
         true},
        {"3 MiB without a length", big, head(200, "") + QByteArray(3 << 20, ' '), true},
        {"deflate inflating to 3 MiB", big,
         head(200, "Content-Encoding: deflate\r\nContent-Length: " +
                       QByteArray::number(deflatedSpaces(3 << 20).size()) + "\r\n") +
             deflatedSpaces(3 << 20),
         true},
        {"600 KiB for a small answer", URLRequest::smallAnswerLimit,
         head(200, "") + QByteArray(600 << 10, ' '), true},
        {"an error page of 3 MiB", big, head(500, "") + QByteArray(3 << 20, ' '), true},
        {"exactly the limit", big, head(200, "") + json + QByteArray(big - json.size(), ' '), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the cache first stops an earlier case's stored entry from answering in place of
        // this case's server.
        URLSession::shared().removeAllCachedResponses();
        // Setting small switches the same server to a short, valid JSON answer for the second
        // request. That request must reach the server, because nothing from the failed first one
        // was stored.
        bool small = false;
        ScriptedServer scripted([&](QTcpSocket* socket, const QByteArray&) {
            socket->write(small ? head(200, "Content-Length: " + QByteArray::number(json.size()) + "\r\n") +
                                      json
                                : c.answer);
            socket->disconnectFromHost();
        });
        URLRequest request(QUrl(scripted.base() + "/data/2.5/weather?APPID=" + weatherKey), 60,
                           URLRequest::CachePolicy::ReturnCacheDataElseLoad);
        request.maximumAnswerSize = c.limit;
        const Result r = run(URLSession::shared(), request);
        ASSERT_TRUE(r.done);
        EXPECT_EQ(r.calls, 1);
        if (!c.fails) {
            EXPECT_FALSE(r.error);
            ASSERT_TRUE(r.data);
            EXPECT_EQ(r.data->size(), big);
            continue;
        }
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->code, URLError::DataLengthExceedsMaximum);
        EXPECT_FALSE(r.data);
        // Nothing was kept: the next request asks the server again.
        small = true;
        const Result again = run(URLSession::shared(), request);
        // Each case has its own server, so a count of two means both the failed answer and the
        // retry came from the server.
        EXPECT_EQ(scripted.requests, 2) << "requests: " << scripted.heads.join(" ; ").toStdString();
        ASSERT_TRUE(again.data);
        EXPECT_EQ(*again.data, json);
    }
}

TEST_F(URLSessionTest, ABodyThatTricklesInForeverHitsTheDeadline) {
    server.setFailure(SampleServices::Endpoint::Weather, SampleServices::Failure::Drip);
    // Every drop comes well within the inactivity timeout; only the deadline can end it.
    URLSession::setTimeoutCapForTesting(1.0);
    // Although the request asks for 60 s, the 1 s cap bounds the whole request.
    const Result r = run(URLSession::shared(), URLRequest(weatherURL(), 60));
    ASSERT_TRUE(r.done);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->code, URLError::TimedOut);
    EXPECT_FALSE(r.data);
}

// An https server this machine trusts (its certificate added to the trusted ones while the
// test runs) that answers every request with the handler's answer.
class TrustedTlsServer {
public:
    using Handler = std::function<QByteArray(const QByteArray& path)>;
    // The default TLS configuration is saved, and a copy that also trusts the self-signed
    // certificate becomes the default the session uses. The destructor restores the saved one.
    explicit TrustedTlsServer(Handler h) : handler(std::move(h)), saved(QSslConfiguration::defaultConfiguration()) {
        const QSslConfiguration config = selfSignedServerConfiguration();
        QSslConfiguration trusting = saved;
        trusting.addCaCertificate(config.localCertificate());
        QSslConfiguration::setDefaultConfiguration(trusting);
        tls.setSslConfiguration(config);
        QObject::connect(&tls, &QTcpServer::pendingConnectionAvailable, [this] {
            while (QTcpSocket* socket = tls.nextPendingConnection()) {
                // Every request gets the handler's bytes for its path and then the connection
                // closes, so each followed hop opens a new connection.
                onEachRequestHead(socket, [this, socket](const QByteArray&, const QByteArray& path) {
                    ++requests;
                    socket->write(handler(path));
                    socket->disconnectFromHost();
                });
            }
        });
        EXPECT_TRUE(tls.listen(QHostAddress::LocalHost, 0));
    }
    ~TrustedTlsServer() { QSslConfiguration::setDefaultConfiguration(saved); }
    QString base() const { return QStringLiteral("https://127.0.0.1:%1").arg(tls.serverPort()); }
    int requests = 0;

private:
    Handler handler;
    QSslConfiguration saved;
    QSslServer tls;
};

// https that leads to plain http is refused when the plain address is off this machine, and
// that before anything is sent there; a trusted https hop and plain http to loopback are
// followed as the first address would be.
TEST_F(URLSessionTest, AnHttpsAnswerRedirectingToPlainHttpElsewhereIsRefused) {
    if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "no TLS backend";
    ScriptedServer plain([](QTcpSocket* socket, const QByteArray&) {
        socket->write(head(200, "Content-Length: 2\r\n") + "{}");
        socket->disconnectFromHost();
    });
    struct Case {
        const char* name;
        QByteArray location;
        int code;  // 0: followed to the answer
    };
    // The first two cases must be refused before the plain request goes out. The loopback target
    // and a relative https path are followed and end in {}.
    const Case cases[] = {
        {"plain http to another host", "http://weather.example.com/data/2.5/weather?APPID=" + weatherKey.toUtf8(),
         URLError::AppTransportSecurityRequiresSecureConnection},
        {"plain http to a public address", "http://203.0.113.7/data/2.5/weather",
         URLError::AppTransportSecurityRequiresSecureConnection},
        {"plain http to this machine", plain.base().toUtf8() + "/ok", 0},
        {"another https path", "/ok", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrustedTlsServer secure([&](const QByteArray& path) {
            if (path == "/ok") return head(200, "Content-Length: 2\r\n") + "{}";
            return head(302, "Location: " + c.location + "\r\nContent-Length: 0\r\n");
        });
        const Result r = run(URLSession::shared(), URLRequest(QUrl(secure.base() + "/data/2.5/weather"), 5));
        ASSERT_TRUE(r.done);
        EXPECT_EQ(r.calls, 1);
        if (c.code == 0) {
            EXPECT_FALSE(r.error) << r.error->localizedDescription.toStdString();
            ASSERT_TRUE(r.data);
            EXPECT_EQ(*r.data, "{}");
            continue;
        }
        // Only the first https request was served, so nothing, key included, was sent to the plain
        // address.
        EXPECT_EQ(secure.requests, 1);
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->code, c.code);
        EXPECT_FALSE(r.data);
        EXPECT_FALSE(r.error->localizedDescription.contains(weatherKey));
    }
    URLSession::shared().flushConnections();
}

TEST_F(URLSessionTest, EveryRedirectMeetsTheRulesOfTheFirstAddress) {
    // This plain address is off this machine, so a hop to it is refused even though the first
    // address was plain http too.
    const QByteArray elsewhere = "http://weather.example.com/data/2.5/weather?APPID=" + weatherKey.toUtf8();
    ScriptedServer target([](QTcpSocket* socket, const QByteArray&) {
        socket->write(head(200, "Content-Length: 2\r\n") + "{}");
        socket->disconnectFromHost();
    });
    struct Case {
        const char* name;
        QByteArray location;
        int code;             // 0: followed to the answer
        int requests;
    };
    const Case cases[] = {
        {"plain http to another host", elsewhere, URLError::AppTransportSecurityRequiresSecureConnection, 1},
        {"plain http to this machine", target.base().toUtf8() + "/ok", 0, 1},
        // Each hop leads back to the same address: the limit ends it after the last one allowed.
        {"a loop on this machine", "", URLError::HTTPTooManyRedirects, URLSession::kMaximumRedirects + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer redirecting([&](QTcpSocket* socket, const QByteArray& path) {
            // An empty location sends the request back to its own path. The server then sees the
            // first request plus each allowed hop, kMaximumRedirects + 1 in all.
            const QByteArray to = c.location.isEmpty() ? path : c.location;
            socket->write(head(302, "Location: " + to + "\r\nContent-Length: 0\r\n"));
            socket->disconnectFromHost();
        });
        const int before = target.requests;
        const Result r =
            run(URLSession::shared(), URLRequest(QUrl(redirecting.base() + "/data/2.5/weather")));
        ASSERT_TRUE(r.done);
        EXPECT_EQ(r.calls, 1);
        EXPECT_EQ(redirecting.requests, c.requests);
        if (c.code == 0) {
            EXPECT_FALSE(r.error);
            ASSERT_TRUE(r.data);
            EXPECT_EQ(*r.data, "{}");
            // The loopback target got exactly one more request: the followed hop.
            EXPECT_EQ(target.requests, before + 1);
            continue;
        }
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->code, c.code);
        EXPECT_FALSE(r.data);
        EXPECT_FALSE(r.error->localizedDescription.contains(weatherKey));
    }
}

TEST_F(URLSessionTest, LoopbackHosts) {
    // Any 127.x.y.z address counts, localhost matches regardless of case, and ::1 counts with or
    // without brackets.
    for (const char* host : {"127.0.0.1", "127.9.8.7", "localhost", "LOCALHOST", "::1", "[::1]"})
        EXPECT_TRUE(URLSession::isLoopbackHost(QString::fromLatin1(host))) << host;
    // Private network addresses, names that only begin with or embed a loopback name, and the
    // empty host are not loopback.
    for (const char* host :
         {"10.0.0.1", "192.168.1.1", "example.com", "localhost.example.com", "127.0.0.1.nip.io", ""})
        EXPECT_FALSE(URLSession::isLoopbackHost(QString::fromLatin1(host))) << host;
}

}  // namespace
}  // namespace kestrova::testing
