#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QThread;

namespace kestrova {

// One web request: the URL, the inactivity timeout and how the URL cache is used.
struct URLRequest {
    enum class CachePolicy {
        UseProtocolCachePolicy,   // always asks the server; the answer is not taken from the cache
        ReturnCacheDataElseLoad,  // a stored answer for the same URL text is used, else the server is asked
    };

    URLRequest() = default;
    explicit URLRequest(QUrl u, double timeout = 60, CachePolicy policy = CachePolicy::UseProtocolCachePolicy)
        : url(std::move(u)), timeoutInterval(timeout), cachePolicy(policy) {}

    // Answer sizes: the weather service's largest answers stay far below the default, the
    // prayer, places and elevation answers far below the small limit.
    static constexpr qint64 defaultAnswerLimit = 2 * 1024 * 1024;
    static constexpr qint64 smallAnswerLimit = 512 * 1024;

    QUrl url;
    double timeoutInterval = 60;  // seconds without progress before the request fails
    double resourceTimeout = 60;  // seconds for the whole answer, however steadily it comes
    // The most bytes an answer may have, as sent and once decompressed; a longer one is a
    // failed request (DataLengthExceedsMaximum), never a partial answer, and is not cached.
    qint64 maximumAnswerSize = defaultAnswerLimit;

    // The same request with another answer limit.
    URLRequest limitedTo(qint64 bytes) const {
        URLRequest r = *this;
        r.maximumAnswerSize = bytes;
        return r;
    }
    CachePolicy cachePolicy = CachePolicy::UseProtocolCachePolicy;
    // With ReturnCacheDataElseLoad: a stored answer older than this many seconds is not
    // used (the server is asked and the new answer replaces it). Unset: any age.
    std::optional<int> maximumCacheAge;
    // With ReturnCacheDataElseLoad: an answer whose body this rejects is not kept, and a
    // kept one that it rejects is not used (the server is asked). Unset: every 2xx answer
    // is kept. Runs on the session's thread.
    std::function<bool(const QByteArray& body)> isCacheableAnswer;
};

// The HTTP part of an answer.
struct HTTPURLResponse {
    QUrl url;
    int statusCode = 0;
    QHash<QByteArray, QByteArray> headerFields;  // lower-case names
};

// A transport failure, with the codes the platform uses for the common cases.
struct URLError {
    enum Code {
        Unknown = -1,
        Cancelled = -999,
        BadURL = -1000,
        TimedOut = -1001,
        UnsupportedURL = -1002,
        CannotFindHost = -1003,
        CannotConnectToHost = -1004,
        NetworkConnectionLost = -1005,
        HTTPTooManyRedirects = -1007,
        NotConnectedToInternet = -1009,
        AppTransportSecurityRequiresSecureConnection = -1022,
        SecureConnectionFailed = -1200,
        DataLengthExceedsMaximum = -1103,
        ServerCertificateUntrusted = -1202,
    };
    int code = Unknown;
    QString localizedDescription;
};

// (body or none, HTTP response or none, error or none); runs on the session's own thread.
using DataTaskCompletion =
    std::function<void(std::optional<QByteArray>, std::optional<HTTPURLResponse>, std::optional<URLError>)>;

// A URL session: one worker thread with one network access manager. Every completion runs
// on that thread, never on the main thread. HTTPS always verifies the server's
// certificate; plain http is only allowed to loopback hosts (the local sample services), at
// the first address and at every redirect, which the session follows itself (at most
// kMaximumRedirects of them; one more ends the task in HTTPTooManyRedirects).
class URLSession {
public:
    // The application's session, with the URL cache on disk under the cache folder.
    static URLSession& shared();
    // A session of its own with the default configuration (its own thread, no disk cache).
    static std::unique_ptr<URLSession> makeDefaultSession();

    // cacheDirectory empty: no URL cache.
    explicit URLSession(const QString& cacheDirectory = QString());
    ~URLSession();
    URLSession(const URLSession&) = delete;
    URLSession& operator=(const URLSession&) = delete;

    // Starts the request at once; the completion is called exactly once, on the session's thread.
    void dataTask(const URLRequest& request, DataTaskCompletion completion);

    // Runs the block later on the session's thread (for answers that need no request).
    void perform(std::function<void()> block);

    // The thread the completions run on.
    QThread* delegateThread() const;
    QString cacheDirectory() const;

    // Closes the idle connections kept for reuse (a server going away, tests).
    void flushConnections();

    // Empties the URL cache (tests, and a user who wants fresh answers).
    void removeAllCachedResponses();

    // Tests: the clock that dates and ages cache entries (nullptr restores the real one).
    static void setClockForTesting(std::function<QDateTime()> clock);

    // Tests: no request waits longer than this many seconds without progress (0: no cap).
    static void setTimeoutCapForTesting(double seconds);

    static bool isLoopbackHost(const QString& host);

    static constexpr int kMaximumRedirects = 5;

    // The fixed error a failed reply ends in, from Qt's QNetworkReply::NetworkError code.
    static URLError transportError(int networkError);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace kestrova
