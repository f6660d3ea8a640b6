#include "DelayingProxy.h"

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrova::testing {

struct DelayingProxy::Impl {
    int upstreamPort = 0;
    int port = 0;
    httplib::Server server;
    std::thread listener;
    std::mutex mutex;
    struct Hold {
        std::string prefix;
        int milliseconds;
    };
    std::vector<Hold> holds;
    std::vector<std::string> received;

    int takeDelay(const std::string& path) {
        std::lock_guard lock(mutex);
        received.push_back(path);
        for (auto it = holds.begin(); it != holds.end(); ++it) {
            if (path.rfind(it->prefix, 0) == 0) {
                const int ms = it->milliseconds;
                holds.erase(it);
                return ms;
            }
        }
        return 0;
    }
};

DelayingProxy::DelayingProxy(int upstreamPort) : d(std::make_unique<Impl>()) {
    d->upstreamPort = upstreamPort;
    // Short keep-alive so that stopping does not wait on idle connections.
    d->server.set_keep_alive_timeout(1);
    d->server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        if (const int ms = d->takeDelay(req.path)) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        httplib::Client upstream("127.0.0.1", d->upstreamPort);
        upstream.set_read_timeout(30, 0);
        auto answer = upstream.Get(req.target);
        if (!answer) {
            res.status = 502;
            return;
        }
        res.status = answer->status;
        res.set_content(answer->body, answer->get_header_value("Content-Type"));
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
    d->server.stop();
    if (d->listener.joinable()) d->listener.join();
}

QString DelayingProxy::baseURL() const { return QStringLiteral("http://127.0.0.1:%1").arg(d->port); }

int DelayingProxy::receivedCount(const QString& pathPrefix) const {
    const std::string prefix = pathPrefix.toStdString();
    std::lock_guard lock(d->mutex);
    int count = 0;
    for (const std::string& path : d->received)
        if (path.rfind(prefix, 0) == 0) ++count;
    return count;
}

void DelayingProxy::delayNext(const QString& pathPrefix, int milliseconds) {
    std::lock_guard lock(d->mutex);
    d->holds.push_back({pathPrefix.toStdString(), milliseconds});
}

}  // namespace kestrova::testing
