#include "DelayingProxy.h"

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrova::testing {

struct DelayingProxy::Impl {
    int upstreamPort = 0;
    int port = 0;
    httplib::Server server;
    std::thread listener;
    mutable std::mutex mutex;
    std::condition_variable released;
    std::vector<std::string> holds;  // path prefixes of the next requests to hold
    std::vector<std::string> received;
    std::vector<std::string> answered;
    int generation = 0;  // counts the releases

    // Notes the request; holds it while its prefix is to be held, until the next release.
    void admit(const std::string& path) {
        std::unique_lock lock(mutex);
        // The path is logged before any wait, so a held request already counts in receivedCount.
        received.push_back(path);
        for (auto it = holds.begin(); it != holds.end(); ++it) {
            if (path.rfind(*it, 0) == 0) {
                // Erasing the prefix makes one holdNext hold exactly one request. The iterator is
                // not used after the erase because the function returns.
                holds.erase(it);
                const int seen = generation;
                // The wait releases the mutex, so other requests and the counters keep working.
                // The request waits only until the generation differs from the one it saw.
                released.wait(lock, [&] { return generation != seen; });
                return;
            }
        }
    }
    void letGo() {
        {
            std::lock_guard lock(mutex);
            holds.clear();  // a request not come yet is not held either
            ++generation;
        }
        released.notify_all();
    }
    static int count(const std::vector<std::string>& paths, const QString& pathPrefix) {
        const std::string prefix = pathPrefix.toStdString();
        int n = 0;
        for (const std::string& path : paths)
            if (path.rfind(prefix, 0) == 0) ++n;
        return n;
    }
};

DelayingProxy::DelayingProxy(int upstreamPort) : d(std::make_unique<Impl>()) {
    d->upstreamPort = upstreamPort;
    // Short keep-alive so that stopping does not wait on idle connections.
    d->server.set_keep_alive_timeout(1);
    d->server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        d->admit(req.path);
        httplib::Client upstream("127.0.0.1", d->upstreamPort);
        upstream.set_read_timeout(30, 0);
        // req.target carries the path and the query, so upstream sees the same URL.
        auto answer = upstream.Get(req.target);
        // No upstream answer, such as a refused connection or the 30-second read timeout, gives
        // 502. Otherwise only the status, body and Content-Type are copied.
        if (!answer) {
            res.status = 502;
        } else {
            res.status = answer->status;
            res.set_content(answer->body, answer->get_header_value("Content-Type"));
        }
        std::lock_guard lock(d->mutex);
        // The path is recorded once the handler has its response, which is before httplib writes
        // it out.
        d->answered.push_back(req.path);
    });
}

DelayingProxy::~DelayingProxy() { stop(); }

bool DelayingProxy::start() {
    d->port = d->server.bind_to_any_port("127.0.0.1");
    if (d->port <= 0) return false;
    d->listener = std::thread([this] { d->server.listen_after_bind(); });
    return true;
}

void DelayingProxy::stop() {
    // Held handlers are let go first. Otherwise server.stop() and the join would wait on threads
    // blocked in admit.
    d->letGo();
    d->server.stop();
    if (d->listener.joinable()) d->listener.join();
}

QString DelayingProxy::baseURL() const { return QStringLiteral("http://127.0.0.1:%1").arg(d->port); }

int DelayingProxy::receivedCount(const QString& pathPrefix) const {
    std::lock_guard lock(d->mutex);
    return Impl::count(d->received, pathPrefix);
}

int DelayingProxy::answeredCount(const QString& pathPrefix) const {
    std::lock_guard lock(d->mutex);
    return Impl::count(d->answered, pathPrefix);
}

void DelayingProxy::holdNext(const QString& pathPrefix) {
    std::lock_guard lock(d->mutex);
    d->holds.push_back(pathPrefix.toStdString());
}

void DelayingProxy::release() { d->letGo(); }

}  // namespace kestrova::testing
