#include "Platform/Foundation/URLSession.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkCacheMetaData>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>

#include "Platform/Foundation/Localization.h"

namespace kestrova {

namespace {

QMutex clockMutex;
std::function<QDateTime()> testClock;

std::atomic<double> timeoutCap{0};

QDateTime now() {
    QMutexLocker lock(&clockMutex);
    return testClock ? testClock() : QDateTime::currentDateTimeUtc();
}

// The English text is the key of the localized one, shown as the failure's text.
URLError makeError(int code) {
    const auto text = [](const char* english) { return L(english); };
    switch (code) {
        case URLError::Cancelled:
            return {code, text("cancelled")};
        case URLError::BadURL:
            return {code, text("unsupported URL")};
        case URLError::TimedOut:
            return {code, text("The request timed out.")};
        case URLError::UnsupportedURL:
            return {code, text("unsupported URL")};
        case URLError::CannotFindHost:
            return {code, text("A server with the specified hostname could not be found.")};
        case URLError::CannotConnectToHost:
            return {code, text("Could not connect to the server.")};
        case URLError::NetworkConnectionLost:
            return {code, text("The network connection was lost.")};
        case URLError::NotConnectedToInternet:
            return {code, text("The Internet connection appears to be offline.")};
        case URLError::HTTPTooManyRedirects:
            return {code, text("too many HTTP redirects")};
        case URLError::DataLengthExceedsMaximum:
            return {code, text("resource exceeds maximum size")};
        case URLError::AppTransportSecurityRequiresSecureConnection:
            return {code, text("The resource could not be loaded because the App Transport Security policy "
                               "requires the use of a secure connection.")};
        case URLError::SecureConnectionFailed:
            return {code,
                    text("An SSL error has occurred and a secure connection to the server cannot be made.")};
        case URLError::ServerCertificateUntrusted:
            return {code, text("The certificate for this server is invalid.")};
        default:
            return {URLError::Unknown, text("An unknown error occurred.")};
    }
}

// Qt's own error strings carry the whole URL, key included, so only fixed texts are used.
URLError errorForReply(QNetworkReply::NetworkError error) {
    switch (error) {
        case QNetworkReply::ConnectionRefusedError:
            return makeError(URLError::CannotConnectToHost);
        case QNetworkReply::RemoteHostClosedError:
            return makeError(URLError::NetworkConnectionLost);
        case QNetworkReply::HostNotFoundError:
            return makeError(URLError::CannotFindHost);
        case QNetworkReply::TimeoutError:
            return makeError(URLError::TimedOut);
        case QNetworkReply::OperationCanceledError:
            return makeError(URLError::Cancelled);
        case QNetworkReply::SslHandshakeFailedError:
            return makeError(URLError::ServerCertificateUntrusted);
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::BackgroundRequestNotAllowedError:
            return makeError(URLError::NotConnectedToInternet);
        case QNetworkReply::TooManyRedirectsError:
            return makeError(URLError::HTTPTooManyRedirects);
        // A redirect from https to plain http: refused for wanting a secure connection.
        case QNetworkReply::InsecureRedirectError:
            return makeError(URLError::AppTransportSecurityRequiresSecureConnection);
        default:
            return makeError(URLError::Unknown);
    }
}

// The cache is keyed by a digest of the URL text: the same text finds the same entry, and
// the service keys inside the query are never written to disk in clear.
QUrl cacheKey(const QUrl& url) {
    const QByteArray digest =
        QCryptographicHash::hash(url.toString(QUrl::FullyEncoded).toUtf8(), QCryptographicHash::Sha256)
            .toHex();
    return QUrl(QStringLiteral("https://cache.kestrova.invalid/") + QString::fromLatin1(digest));
}

constexpr auto storedAtAttribute = QNetworkRequest::User;

class SessionThread;

// Threads whose session object is gone while tasks were still running. Each deletes itself
// once its tasks end; whatever is still here when the application ends is stopped and
// reclaimed then, so no thread and none of its network objects outlive Qt.
QMutex orphanMutex;
QSet<SessionThread*> orphans;  // guarded by orphanMutex

void reclaimOrphans();

class SessionThread : public QThread {
public:
    explicit SessionThread(QString cacheDir) : cacheDirectory(std::move(cacheDir)) {}
    ~SessionThread() override {
        {
            QMutexLocker lock(&orphanMutex);
            orphans.remove(this);
        }
        delete context;  // its thread has ended; queued calls still waiting for it go with it
    }

    void becomeOrphan() {
        QMutexLocker lock(&orphanMutex);
        static const bool routineAdded = [] {
            qAddPostRoutine(reclaimOrphans);
            return true;
        }();
        (void)routineAdded;
        orphans.insert(this);
    }

    QString cacheDirectory;
    // Made by the session and moved here before the thread starts, so tasks can be queued
    // at once: they run once the loop below has its network objects.
    QObject* context = nullptr;
    QNetworkAccessManager* manager = nullptr;
    QNetworkDiskCache* cache = nullptr;
    QSet<QNetworkReply*> live;
    bool closing = false;  // the session object is gone: end once the running tasks have ended

protected:
    void run() override {
        QNetworkAccessManager nam;
        // The session follows redirects itself, checking each against the rules of the first
        // address (loadHop).
        nam.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        std::unique_ptr<QNetworkDiskCache> diskCache;
        if (!cacheDirectory.isEmpty()) {
            diskCache = std::make_unique<QNetworkDiskCache>();
            QDir().mkpath(cacheDirectory);
            diskCache->setCacheDirectory(cacheDirectory);
        }
        manager = &nam;
        cache = diskCache.get();
        exec();
        // Replies still running at shutdown end without a completion.
        for (QNetworkReply* reply : std::as_const(live)) {
            QObject::disconnect(reply, nullptr, nullptr, nullptr);
            reply->abort();
        }
        live.clear();
        manager = nullptr;
        cache = nullptr;
    }
};

void reclaimOrphans() {
    QSet<SessionThread*> left;
    {
        QMutexLocker lock(&orphanMutex);
        left = orphans;
    }
    for (SessionThread* t : std::as_const(left)) {
        t->quit();
        t->wait();
        delete t;  // also drops a deferred delete still queued for it
    }
}

}  // namespace

namespace {
void runTask(SessionThread* t, const URLRequest& request, DataTaskCompletion completion);
}  // namespace

// Everything a task needs lives in its SessionThread, which outlives the session object
// while tasks still run.
struct URLSession::Impl {
    SessionThread* thread = nullptr;
};

URLSession& URLSession::shared() {
    static URLSession* session = [] {
        auto* s = new URLSession(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                                 QStringLiteral("/URLCache"));
        // The worker thread must end while Qt is still up; the object itself stays.
        qAddPostRoutine([] {
            URLSession& me = URLSession::shared();
            if (me.d->thread) {
                me.d->thread->quit();
                me.d->thread->wait();
            }
        });
        return s;
    }();
    return *session;
}

std::unique_ptr<URLSession> URLSession::makeDefaultSession() { return std::make_unique<URLSession>(); }

URLSession::URLSession(const QString& cacheDirectory) : d(std::make_unique<Impl>()) {
    d->thread = new SessionThread(cacheDirectory);
    d->thread->setObjectName(QStringLiteral("URLSession"));
    // The caller does not wait for the thread to set up its network objects (a few ms that
    // would otherwise come before the first request's window paint).
    d->thread->context = new QObject;
    d->thread->context->moveToThread(d->thread);
    d->thread->start();
}

URLSession::~URLSession() {
    SessionThread* t = d->thread;
    // Tasks already started still complete, as the platform's tasks outlive their session;
    // the thread then ends and deletes itself from the thread that made it, or at the
    // application's end when that comes first.
    t->becomeOrphan();
    QObject::connect(t, &QThread::finished, t, &QObject::deleteLater);
    QMetaObject::invokeMethod(
        t->context,
        [t] {
            t->closing = true;
            if (t->live.isEmpty()) t->quit();
        },
        Qt::QueuedConnection);
}

QThread* URLSession::delegateThread() const { return d->thread; }

QString URLSession::cacheDirectory() const { return d->thread->cacheDirectory; }

void URLSession::removeAllCachedResponses() {
    SessionThread* t = d->thread;
    if (!t->isRunning() || !t->context) return;
    QMetaObject::invokeMethod(
        t->context,
        [t] {
            if (t->cache) t->cache->clear();
        },
        QThread::currentThread() == t ? Qt::DirectConnection : Qt::BlockingQueuedConnection);
}

void URLSession::flushConnections() {
    SessionThread* t = d->thread;
    if (!t->isRunning() || !t->context) return;
    QMetaObject::invokeMethod(
        t->context,
        [t] {
            if (t->manager) t->manager->clearConnectionCache();
        },
        QThread::currentThread() == t ? Qt::DirectConnection : Qt::BlockingQueuedConnection);
}

void URLSession::setClockForTesting(std::function<QDateTime()> clock) {
    QMutexLocker lock(&clockMutex);
    testClock = std::move(clock);
}

void URLSession::setTimeoutCapForTesting(double seconds) { timeoutCap.store(seconds); }

URLError URLSession::transportError(int networkError) {
    return errorForReply(static_cast<QNetworkReply::NetworkError>(networkError));
}

bool URLSession::isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    QString h = host;
    if (h.startsWith(QLatin1Char('[')) && h.endsWith(QLatin1Char(']'))) h = h.mid(1, h.size() - 2);
    QHostAddress address;
    return address.setAddress(h) && address.isLoopback();
}

void URLSession::dataTask(const URLRequest& request, DataTaskCompletion completion) {
    SessionThread* t = d->thread;
    if (!t->isRunning() || !t->context) return;
    // Always later, on the session's thread, as the platform's data tasks do.
    QMetaObject::invokeMethod(
        t->context,
        [t, request, completion = std::move(completion)]() mutable {
            runTask(t, request, std::move(completion));
        },
        Qt::QueuedConnection);
}

void URLSession::perform(std::function<void()> block) {
    SessionThread* t = d->thread;
    if (!t->isRunning() || !t->context) return;
    QMetaObject::invokeMethod(t->context, std::move(block), Qt::QueuedConnection);
}

namespace {

bool answerFromCache(SessionThread* t, const URLRequest& request, const DataTaskCompletion& completion);
void loadTask(SessionThread* t, const URLRequest& request, DataTaskCompletion completion);

// The error code of an address no request (or redirect) may go to: only https, and plain
// http to this machine.
std::optional<int> refusal(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return URLError::BadURL;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http"))
        return URLSession::isLoopbackHost(url.host())
                   ? std::nullopt
                   : std::optional<int>(URLError::AppTransportSecurityRequiresSecureConnection);
    if (scheme != QLatin1String("https")) return URLError::UnsupportedURL;
    return std::nullopt;
}

void runTask(SessionThread* t, const URLRequest& request, DataTaskCompletion completion) {
    if (const std::optional<int> refused = refusal(request.url)) {
        completion(std::nullopt, std::nullopt, makeError(*refused));
        return;
    }
    if (request.cachePolicy == URLRequest::CachePolicy::ReturnCacheDataElseLoad &&
        answerFromCache(t, request, completion))
        return;
    loadTask(t, request, std::move(completion));
}

bool answerFromCache(SessionThread* t, const URLRequest& request, const DataTaskCompletion& completion) {
    QNetworkDiskCache* cache = t->cache;
    if (!cache) return false;
    const QUrl key = cacheKey(request.url);
    const QNetworkCacheMetaData meta = cache->metaData(key);
    if (!meta.isValid()) return false;
    const QNetworkCacheMetaData::AttributesMap attributes = meta.attributes();
    if (request.maximumCacheAge) {
        const QDateTime storedAt = attributes.value(storedAtAttribute).toDateTime();
        if (!storedAt.isValid()) return false;
        const qint64 age = storedAt.secsTo(now());
        // A clock set back makes the age negative; such an entry is not trusted either.
        if (age < 0 || age > *request.maximumCacheAge) return false;
    }
    std::unique_ptr<QIODevice> device(cache->data(key));
    if (!device) return false;
    const QByteArray body = device->readAll();
    if (request.isCacheableAnswer && !request.isCacheableAnswer(body)) {
        cache->remove(key);
        return false;
    }
    HTTPURLResponse response;
    response.url = request.url;
    response.statusCode = attributes.value(QNetworkRequest::HttpStatusCodeAttribute, 200).toInt();
    for (const auto& header : meta.rawHeaders())
        response.headerFields.insert(header.first.toLower(), header.second);
    completion(body, response, std::nullopt);
    return true;
}

void storeAnswer(SessionThread* t, const URLRequest& request, const HTTPURLResponse& response,
                 const QByteArray& body) {
    QNetworkDiskCache* cache = t->cache;
    if (!cache) return;
    QNetworkCacheMetaData meta;
    meta.setUrl(cacheKey(request.url));
    meta.setSaveToDisk(true);
    const QDateTime storedAt = now();
    meta.setLastModified(storedAt);
    QNetworkCacheMetaData::AttributesMap attributes;
    attributes.insert(QNetworkRequest::HttpStatusCodeAttribute, response.statusCode);
    attributes.insert(storedAtAttribute, storedAt);
    meta.setAttributes(attributes);
    QNetworkCacheMetaData::RawHeaderList headers;
    const QByteArray contentType = response.headerFields.value("content-type");
    if (!contentType.isEmpty()) headers.append({QByteArray("Content-Type"), contentType});
    meta.setRawHeaders(headers);
    cache->remove(meta.url());
    QIODevice* device = cache->prepare(meta);
    if (!device) return;
    device->write(body);
    cache->insert(device);
}

// A timeout in whole milliseconds: 60 s for a value that is not a positive number, and no
// more than the cap tests set.
int timeoutMs(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) seconds = 60;
    if (const double cap = timeoutCap.load(); cap > 0 && !(seconds <= cap)) seconds = cap;
    return int(std::clamp(seconds * 1000.0, 1.0, 24.0 * 3600 * 1000));
}

// One task over all its hops: the first address and each redirect the session follows.
struct Load {
    URLRequest request;
    DataTaskCompletion completion;
    int redirects = 0;
    // The whole answer, over every hop, within the request's total deadline.
    QElapsedTimer started;
};

void loadHop(SessionThread* t, const std::shared_ptr<Load>& load, const QUrl& url);

// The address a redirect answer leads to, when it is one the session follows.
std::optional<QUrl> redirectTarget(QNetworkReply* reply, int status) {
    if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) return std::nullopt;
    const QByteArray location = reply->rawHeader("Location");
    if (location.isEmpty()) return std::nullopt;
    return reply->url().resolved(QUrl::fromEncoded(location.trimmed()));
}

void loadTask(SessionThread* t, const URLRequest& request, DataTaskCompletion completion) {
    auto load = std::make_shared<Load>();
    load->request = request;
    load->completion = std::move(completion);
    load->started.start();
    loadHop(t, load, request.url);
}

void loadHop(SessionThread* t, const std::shared_ptr<Load>& load, const QUrl& url) {
    const URLRequest& request = load->request;
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // The session follows redirects itself, so that each one meets the rules of the first
    // address and all of them count against one limit.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = t->manager->get(req);
    t->live.insert(reply);

    // Why the session ended the reply itself, when it did: a URLError code.
    auto failure = std::make_shared<std::optional<int>>();
    const auto fail = [reply, failure](int code) {
        if (!*failure) *failure = code;
        reply->abort();
    };

    // The timeout counts time without progress, as the platform's timeoutInterval does; the
    // deadline the whole answer, so a body that trickles in forever still ends.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setInterval(timeoutMs(request.timeoutInterval));
    QObject::connect(timer, &QTimer::timeout, reply, [fail] { fail(URLError::TimedOut); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, timer, [timer] { timer->start(); });
    QObject::connect(reply, &QNetworkReply::uploadProgress, timer, [timer] { timer->start(); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, [timer] { timer->start(); });
    timer->start();
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [fail] { fail(URLError::TimedOut); });
    deadline->start(int(std::max<qint64>(1, timeoutMs(request.resourceTimeout) - load->started.elapsed())));

    // An answer longer than the limit, as announced, as received or as decompressed so far,
    // ends at once rather than filling memory first.
    const qint64 limit =
        request.maximumAnswerSize > 0 ? request.maximumAnswerSize : URLRequest::defaultAnswerLimit;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, fail, limit] {
        bool known = false;
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && announced > limit) fail(URLError::DataLengthExceedsMaximum);
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, fail, limit](qint64 received, qint64) {
                         if (received > limit || reply->bytesAvailable() > limit)
                             fail(URLError::DataLengthExceedsMaximum);
                     });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, fail, limit] {
        if (reply->bytesAvailable() > limit) fail(URLError::DataLengthExceedsMaximum);
    });

    QObject::connect(reply, &QNetworkReply::finished, t->context, [t, reply, failure, limit, load] {
        t->live.remove(reply);
        // A session object already gone ends its thread after its last task.
        auto endIfClosing = qScopeGuard([t] {
            if (t->closing && t->live.isEmpty()) t->quit();
        });
        reply->deleteLater();
        const URLRequest& request = load->request;
        const DataTaskCompletion& completion = load->completion;
        const QNetworkReply::NetworkError error = reply->error();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        std::optional<HTTPURLResponse> response;
        if (status.isValid()) {
            HTTPURLResponse r;
            r.url = request.url;
            r.statusCode = status.toInt();
            for (const auto& header : reply->rawHeaderPairs())
                r.headerFields.insert(header.first.toLower(), header.second);
            response = r;
        }
        if (*failure) {
            completion(std::nullopt, response, makeError(**failure));
            return;
        }
        // A redirect: followed when its address meets the rules of the first one, up to the limit.
        if (response && !t->closing) {
            if (const std::optional<QUrl> target = redirectTarget(reply, response->statusCode)) {
                if (const std::optional<int> refused = refusal(*target)) {
                    completion(std::nullopt, response, makeError(*refused));
                } else if (++load->redirects > URLSession::kMaximumRedirects) {
                    completion(std::nullopt, response, makeError(URLError::HTTPTooManyRedirects));
                } else {
                    endIfClosing.dismiss();
                    loadHop(t, load, *target);
                }
                return;
            }
        }
        // Network-level failures (codes below 200) and protocol failures without an
        // HTTP answer are transport errors; HTTP error statuses are answers.
        const int code = int(error);
        const bool transport =
            error != QNetworkReply::NoError && (code < 200 || (code >= 300 && code < 400 && !response));
        if (transport || (!response && error != QNetworkReply::NoError)) {
            completion(std::nullopt, response, errorForReply(error));
            return;
        }
        // An exchange that ended without any final status line is no answer.
        if (!response || response->statusCode < 200) {
            completion(std::nullopt, std::nullopt, makeError(URLError::NetworkConnectionLost));
            return;
        }
        const QByteArray body = reply->read(limit + 1);
        if (body.size() > limit) {
            completion(std::nullopt, response, makeError(URLError::DataLengthExceedsMaximum));
            return;
        }
        // An answer that ended in an error (a body cut short) or that its caller rejects
        // is not kept, so the next request asks again.
        if (error == QNetworkReply::NoError &&
            request.cachePolicy == URLRequest::CachePolicy::ReturnCacheDataElseLoad &&
            response->statusCode >= 200 && response->statusCode < 300 &&
            (!request.isCacheableAnswer || request.isCacheableAnswer(body)))
            storeAnswer(t, request, *response, body);
        completion(body, response, std::nullopt);
    });
}

}  // namespace

}  // namespace kestrova
