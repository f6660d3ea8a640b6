#pragma once

#include <QString>
#include <memory>

namespace kestrova::testing {

// A pass-through HTTP server on 127.0.0.1 in front of the sample services that can hold
// back chosen answers, so a test can make an older request answer after a newer one.
class DelayingProxy {
public:
    explicit DelayingProxy(int upstreamPort);
    ~DelayingProxy();
    DelayingProxy(const DelayingProxy&) = delete;
    DelayingProxy& operator=(const DelayingProxy&) = delete;

    bool start();
    void stop();
    QString baseURL() const;
    // The next request whose path begins with the prefix is forwarded only after the delay.
    void delayNext(const QString& pathPrefix, int milliseconds);
    // How many requests whose path begins with the prefix have arrived so far (held ones too).
    int receivedCount(const QString& pathPrefix) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace kestrova::testing
