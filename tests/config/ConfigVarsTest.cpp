/*
 * Exercises ConfigVars: weather key parts built from the info dictionary with a rotating choice of
 * id, identifier keys, localized texts, the debug lines a lookup writes, saved values and image
 * downloads served by a local HTTP server. The fixture installs its own info dictionary and resets
 * the rotation before each test, so every test begins with the fixed lookups unspent. Console
 * swaps in a message handler for its lifetime to capture what lookups log. OneAnswerServer,
 * httpAnswer and download together drive downloadImageWithURL against canned responses and record
 * how its callback was called.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include "Config/ConfigVars.h"
#include "FoundationFixture.h"

using namespace kestrova;

namespace {

// Each test gets a fresh info dictionary and an unspent rotation counter.
class ConfigVarsTest : public test::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        Bundle::setInfoDictionaryForTesting(&info);
        // Without this reset, lookups made by an earlier test would already have used up the two
        // fixed WeatherID lookups.
        ConfigVars::resetRotationForTesting();
    }
    // The empty AdMobIDBanner entry checks that an empty placeholder is treated like a missing
    // key.
    QVariantMap info{{"WeatherID", "test-id-1"},           {"WeatherID2", "test-id-2"},
                     {"WeatherID3", "test-id-3"},          {"AppStoreID", "test-store-1"},
                     {"AnalyticsKey", "test-analytics-1"}, {"AdMobIDBanner", ""}};
};

// An invalid QVariant converts to an empty string here, so a missing key reads as "".
QString text(const QString& key) { return ConfigVars::varForKey(key).toString(); }

// Collects what the process writes to the console while it lives.
class Console {
public:
    // The handler is a lambda without captures, so that it can convert to a QtMessageHandler
    // function pointer; it reaches the list through the static sink, which means only one Console
    // should be alive at a time.
    Console() {
        sink = &lines;
        previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& m) { sink->append(m); });
    }
    // Puts back the handler that was active before, so Consoles must be destroyed in the reverse
    // order of their creation.
    ~Console() { qInstallMessageHandler(previous); }
    QStringList lines;

private:
    static inline QStringList* sink = nullptr;
    QtMessageHandler previous;
};

}  // namespace

// The first two WeatherID lookups always use the first id; after that each lookup picks one of the
// two ids.
TEST_F(ConfigVarsTest, FirstTwoWeatherLookupsUseTheFirstIdThenMostlyTheSecond) {
    EXPECT_EQ(text("WeatherID"), "APPID=test-id-1&lang=En");
    EXPECT_EQ(text("WeatherID"), "APPID=test-id-1&lang=En");
    // Expected count of second ids: 0.61 × 4000 = 2440, with a standard deviation of about 31, so
    // the bounds 2240 and 2640 each lie 200 away from it.
    const int draws = 4000;
    int second = 0;
    for (int i = 0; i < draws; ++i) {
        const QString part = text("WeatherID");
        ASSERT_TRUE(part == "APPID=test-id-1&lang=En" || part == "APPID=test-id-2&lang=En")
            << part.toStdString();
        // Counting by substring works because the two ids differ only in their last digit.
        if (part.contains("test-id-2")) ++second;
    }
    // 61 % expected; the bound is over six standard deviations wide.
    EXPECT_GT(second, draws * 0.56);
    EXPECT_LT(second, draws * 0.66);
}

// Lookups of WeatherID2 and WeatherID3 always give their own id and must leave the WeatherID
// counter where it was.
TEST_F(ConfigVarsTest, OtherWeatherKeysDoNotMoveTheCounter) {
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(text("WeatherID2"), "APPID=test-id-2&lang=En");
        EXPECT_EQ(text("WeatherID3"), "APPID=test-id-3&lang=En");
    }
    // Still the two fixed lookups: with no second id a rotated one would show (null).
    info.remove("WeatherID2");
    Bundle::setInfoDictionaryForTesting(&info);
    // Ten lookups of other keys came first, yet these two are still the fixed ones; a rotated
    // lookup would sometimes show "(null)" because the second id has been removed.
    EXPECT_EQ(text("WeatherID"), "APPID=test-id-1&lang=En");
    EXPECT_EQ(text("WeatherID"), "APPID=test-id-1&lang=En");
}

// A missing id renders as "(null)" inside the key part, and rotation can land on that missing id.
TEST_F(ConfigVarsTest, MissingIdIsWrittenAsNull) {
    info.remove("WeatherID2");
    info["WeatherID3"] = "";  // an empty placeholder counts as missing
    Bundle::setInfoDictionaryForTesting(&info);
    EXPECT_EQ(text("WeatherID3"), "APPID=(null)&lang=En");
    // These two spend the fixed lookups, so the loop below sees only rotated ones.
    text("WeatherID");
    text("WeatherID");
    int nulls = 0;
    for (int i = 0; i < 200; ++i) {
        const QString part = text("WeatherID");
        if (part == "APPID=(null)&lang=En")
            ++nulls;
        else
            EXPECT_EQ(part, "APPID=test-id-1&lang=En");
    }
    // With about 61 % of 200 rotated lookups going to the missing second id, roughly 122 "(null)"
    // results are expected; 60 and 180 leave a wide margin.
    EXPECT_GT(nulls, 60);
    EXPECT_LT(nulls, 180);
}

// The lang value is the language part of the chosen locale with its first letter capitalized;
// "ar-SA" gives "Ar" and the region is dropped.
TEST_F(ConfigVarsTest, KeyPartCarriesTheInterfaceLanguage) {
    chooseLanguages({"ar-SA"});
    EXPECT_EQ(text("WeatherID2"), "APPID=test-id-2&lang=Ar");
    chooseLanguages({"en-US"});
    EXPECT_EQ(text("WeatherID2"), "APPID=test-id-2&lang=En");
}

// Identifier keys return the dictionary value itself; both an empty value and an absent key give
// an invalid QVariant.
TEST_F(ConfigVarsTest, IdentifierKeysReadTheInfoDictionary) {
    EXPECT_EQ(ConfigVars::varForKey("AppStoreID"), QVariant("test-store-1"));
    EXPECT_EQ(ConfigVars::varForKey("AnalyticsKey"), QVariant("test-analytics-1"));
    EXPECT_FALSE(ConfigVars::varForKey("AdMobIDBanner").isValid());  // empty placeholder
    EXPECT_FALSE(ConfigVars::varForKey("AdmobRewarded").isValid());  // absent
}

// Any other key is looked up as a localized text; an unknown text comes back unchanged in every
// language.
TEST_F(ConfigVarsTest, OtherKeysAreLocalizedTexts) {
    EXPECT_EQ(text("Cancel"), "Cancel");
    EXPECT_EQ(text("AM"), "AM");
    EXPECT_EQ(text("No such text 42"), "No such text 42");
    chooseLanguages({"ar"});
    EXPECT_EQ(text("Cancel"), QString::fromUtf8("إلغاء"));
    EXPECT_EQ(text("PM"), QString::fromUtf8("م"));
    EXPECT_EQ(text("No such text 42"), "No such text 42");
}

// Every lookup logs "STR <key>", and each WeatherID lookup also logs which path it took, never the
// id itself.
TEST_F(ConfigVarsTest, DebugLinesNameTheKeyButNeverAValue) {
    Console console;
    text("AppStoreID");
    text("WeatherID");
    text("WeatherID");
    for (int i = 0; i < 50; ++i) text("WeatherID");
    const QString all = console.lines.join('\n');
    // The AppStoreID lookup runs first, so its line heads the capture.
    EXPECT_EQ(console.lines.first(), "STR AppStoreID");
    EXPECT_TRUE(console.lines.contains("STR WeatherID"));
    EXPECT_EQ(console.lines.count("getWID"), 2);
    EXPECT_GT(console.lines.count("getWID2"), 0);
    EXPECT_GT(console.lines.count("getWID.0"), 0);
    EXPECT_EQ(
        console.lines.count("getWID") + console.lines.count("getWID2") + console.lines.count("getWID.0"), 52);
    EXPECT_FALSE(all.contains("test-")) << all.toStdString();
}

// Eight threads make 800 lookups at once; afterwards exactly the two fixed lookups must be gone,
// no more and no fewer.
TEST_F(ConfigVarsTest, CounterStepIsAtomicAcrossThreads) {
    // With no second id, a rotated lookup shows (null): exactly two lookups may be fixed.
    info.remove("WeatherID2");
    info.remove("WeatherID");
    Bundle::setInfoDictionaryForTesting(&info);
    std::atomic<int> calls{0};
    QList<QThread*> threads;
    // Each thread starts as soon as it is created, so the lookups of the threads overlap.
    for (int t = 0; t < 8; ++t) {
        threads.append(QThread::create([&calls] {
            for (int i = 0; i < 100; ++i) {
                ConfigVars::varForKey("WeatherID");
                ++calls;
            }
        }));
        threads.last()->start();
    }
    // Each thread is waited for before it is deleted, because deleting a QThread that is still
    // running is not allowed.
    for (QThread* thread : threads) {
        thread->wait();
        delete thread;
    }
    EXPECT_EQ(calls.load(), 800);
    // The counter is spent: the next lookups rotate, so with a second id some use it.
    info["WeatherID"] = "test-id-1";
    info["WeatherID2"] = "test-id-2";
    Bundle::setInfoDictionaryForTesting(&info);
    Console console;
    for (int i = 0; i < 40; ++i) text("WeatherID");
    // Had any fixed lookup been left over after the threads, one of these 40 lookups would have
    // logged "getWID".
    EXPECT_EQ(console.lines.count("getWID"), 0);
}

// Saved values are read back through ConfigVars and also by a separate UserDefaults opened on the
// same file.
TEST_F(ConfigVarsTest, SavedValuesComeBackAlsoInTheNextLaunch) {
    ConfigVars::saveValueForKey(4, "PrayerMethod");
    ConfigVars::saveValueForKey(QStringList{"ar"}, "AppleLanguages");
    // An int saved here comes back as qint64.
    EXPECT_EQ(ConfigVars::getValueForKey("PrayerMethod"), QVariant(qint64(4)));
    EXPECT_FALSE(ConfigVars::getValueForKey("never saved").isValid());
    // Saving synchronizes, so another store on the same file sees it at once.
    UserDefaults next(UserDefaults::standard().filePath());
    EXPECT_EQ(next.integer("PrayerMethod"), 4);
    EXPECT_EQ(next.array("AppleLanguages"), (QVariantList{"ar"}));
}

// shared() returns the same object on every call.
TEST_F(ConfigVarsTest, SharedInstanceIsOne) { EXPECT_EQ(&ConfigVars::shared(), &ConfigVars::shared()); }

namespace {

// Answers every connection with one canned HTTP response.
class OneAnswerServer : public QTcpServer {
public:
    // For every connection it collects request bytes into request and, once the header block is
    // complete, writes the canned response and disconnects.
    explicit OneAnswerServer(QByteArray response) : response(std::move(response)) {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    request += socket->readAll();
                    // The blank line that ends the HTTP headers marks the request as complete; a
                    // request body is not waited for.
                    if (!request.contains("\r\n\r\n")) return;
                    socket->write(this->response);
                    socket->disconnectFromHost();
                });
                // Each socket deletes itself after the disconnect.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // Listening on the loopback address with no port given lets the system pick a free one,
        // which url() then reads.
        listen(QHostAddress::LocalHost);
    }
    QUrl url(const QString& path) const {
        return QUrl(QString("http://127.0.0.1:%1%2").arg(serverPort()).arg(path));
    }
    // Bytes of every connection are appended here, so each server is meant for a single request.
    QByteArray request;

private:
    QByteArray response;
};

// Content-Length comes from the body size, and Connection: close tells the client that the
// response ends when the socket closes.
QByteArray httpAnswer(const QByteArray& status, const QByteArray& type, const QByteArray& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// A 3×2 PNG encoded in memory; its size after decoding shows that the image really was parsed.
QByteArray pngBytes() {
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Records how downloadImageWithURL called back: how many times, with what result and on which
// thread.
struct Outcome {
    int calls = 0;
    bool ok = false;
    QImage image;
    bool onMainThread = false;
};

// Fails the test if the callback runs before the call returns or has not come within 10 s; the
// extra 50 ms leaves time for a second, unwanted callback.
Outcome download(const QUrl& url) {
    Outcome outcome;
    ConfigVars::shared().downloadImageWithURL(url, [&outcome](bool ok, const QImage& image) {
        ++outcome.calls;
        outcome.ok = ok;
        outcome.image = image;
        outcome.onMainThread = QThread::currentThread() == qApp->thread();
    });
    EXPECT_EQ(outcome.calls, 0);  // never synchronous
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.calls > 0; }, 10000));
    QTest::qWait(50);  // a second call would show here
    return outcome;
}

}  // namespace

// Four cases: a valid PNG, a 200 response with a non-image body, a 404 that still carries PNG
// bytes, and a refused connection; only the first succeeds, and each one calls back exactly once.
TEST_F(ConfigVarsTest, ImageDownload) {
    OneAnswerServer image(httpAnswer("200 OK", "image/png", pngBytes()));
    Outcome got = download(image.url("/icon.png"));
    EXPECT_EQ(got.calls, 1);
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(got.image.size(), QSize(3, 2));
    EXPECT_TRUE(got.onMainThread);
    EXPECT_TRUE(image.request.startsWith("GET /icon.png "));

    OneAnswerServer notImage(httpAnswer("200 OK", "text/html", "<html>not an image</html>"));
    got = download(notImage.url("/icon.png"));
    EXPECT_EQ(got.calls, 1);
    EXPECT_FALSE(got.ok);
    EXPECT_TRUE(got.image.isNull());

    OneAnswerServer missing(httpAnswer("404 Not Found", "image/png", pngBytes()));
    got = download(missing.url("/gone.png"));
    EXPECT_EQ(got.calls, 1);
    EXPECT_FALSE(got.ok);

    // Listening and then closing gives a port on which no one listens, so the connection is
    // refused.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const QUrl refused(QString("http://127.0.0.1:%1/x.png").arg(closed.serverPort()));
    closed.close();
    got = download(refused);
    EXPECT_EQ(got.calls, 1);
    EXPECT_FALSE(got.ok);
    EXPECT_TRUE(got.onMainThread);
}
