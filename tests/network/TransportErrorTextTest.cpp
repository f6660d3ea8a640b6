// Each kind of transport failure reads with its own fixed text: a redirect failure or an
// unknown network error no longer speaks of SSL, and no text carries the address or key.
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>

#include "NetworkFixture.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Localization.h"

namespace kestrova::testing {
namespace {

// The English transport text for TLS failures. The tests check that no other kind of failure reads
// as it.
const QString sslText =
    QStringLiteral("An SSL error has occurred and a secure connection to the server cannot be made.");

// Answers every request with a redirect to itself.
class RedirectLoopServer : public QTcpServer {
public:
    // Each accepted socket answers a read that contains the blank line ending a request head, then
    // closes. Each socket deletes itself on disconnect, so the server keeps no per-connection
    // state.
    RedirectLoopServer() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    const QByteArray request = socket->readAll();
                    if (!request.contains("\r\n\r\n")) return;
                    // A 302 back to a path on the same server means every followed hop lands here
                    // again, so the client can only stop at its own redirect limit.
                    socket->write(
                        "HTTP/1.1 302 Found\r\nLocation: /loop?again=1\r\nContent-Length: 0\r\n"
                        "Connection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
};

class TransportErrorTextTest : public NetworkTest {};

TEST_F(TransportErrorTextTest, EveryKindOfFailureHasItsOwnFixedText) {
    struct Case {
        QNetworkReply::NetworkError qt;
        int code;
        bool ssl;  // reads as the TLS failure text
    };
    // Every ssl flag is false. Even a failed TLS handshake maps to ServerCertificateUntrusted,
    // with a text other than sslText.
    const Case cases[] = {
        {QNetworkReply::UnknownNetworkError, URLError::Unknown, false},
        {QNetworkReply::TooManyRedirectsError, URLError::HTTPTooManyRedirects, false},
        {QNetworkReply::InsecureRedirectError, URLError::AppTransportSecurityRequiresSecureConnection, false},
        {QNetworkReply::ConnectionRefusedError, URLError::CannotConnectToHost, false},
        {QNetworkReply::HostNotFoundError, URLError::CannotFindHost, false},
        {QNetworkReply::TimeoutError, URLError::TimedOut, false},
        {QNetworkReply::SslHandshakeFailedError, URLError::ServerCertificateUntrusted, false},
        {QNetworkReply::TemporaryNetworkFailureError, URLError::NotConnectedToInternet, false},
    };
    QSet<QString> texts;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.qt));
        // transportError maps a QNetworkReply error number straight to a URLError, so the mapping
        // is checked without any network traffic.
        const URLError e = URLSession::transportError(int(c.qt));
        EXPECT_EQ(e.code, c.code);
        EXPECT_FALSE(e.localizedDescription.isEmpty());
        EXPECT_EQ(e.localizedDescription == sslText, c.ssl) << e.localizedDescription.toStdString();
        texts.insert(e.localizedDescription);
    }
    // The redirect and the unknown failure no longer share a text with anything else.
    EXPECT_EQ(texts.size(), qsizetype(std::size(cases)));
}

TEST_F(TransportErrorTextTest, ARedirectLoopEndsInTheRedirectTextInBothLanguages) {
    RedirectLoopServer loop;
    ASSERT_TRUE(loop.listen(QHostAddress::LocalHost));
    // The key travels in the URL so the checks below can show the error text does not echo it.
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/data/2.5/weather?APPID=%2")
                       .arg(loop.serverPort())
                       .arg(weatherKey));
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        // The stored language preference is switched and Localization reloaded before each
        // request, so the error text is built in that language.
        UserDefaults::standard().setObject(QVariantList{language}, "AppleLanguages");
        Localization::reload();
        // Shared state is captured instead of stack references, so a completion after a failed
        // wait still writes into live objects.
        auto done = std::make_shared<bool>(false);
        auto error = std::make_shared<std::optional<URLError>>();
        URLSession::shared().dataTask(URLRequest(url, 10),
                                      [done, error](std::optional<QByteArray>, std::optional<HTTPURLResponse>,
                                                    std::optional<URLError> e) {
                                          dispatchMain([done, error, e] {
                                              *error = e;
                                              *done = true;
                                          });
                                      });
        ASSERT_TRUE(waitFor([&] { return *done; }));
        ASSERT_TRUE(error->has_value());
        const URLError& e = **error;
        EXPECT_EQ(e.code, URLError::HTTPTooManyRedirects);
        // L gives the current language's text for an English source string. Comparing against
        // L(sslText) checks that the translated texts differ too.
        EXPECT_EQ(e.localizedDescription, L("too many HTTP redirects"));
        EXPECT_NE(e.localizedDescription, L(sslText));
        EXPECT_FALSE(e.localizedDescription.contains(weatherKey));
        EXPECT_FALSE(e.localizedDescription.contains(QStringLiteral("127.0.0.1")));
        if (language == QLatin1String("ar")) {
            EXPECT_EQ(e.localizedDescription, QStringLiteral("عدد كبير جدًا من عمليات إعادة التوجيه"));
        }
    }
    // The language override is removed and localization reloaded, so later tests run in the
    // default language.
    UserDefaults::standard().removeObject("AppleLanguages");
    Localization::reload();
}

}  // namespace
}  // namespace kestrova::testing
