#pragma once

#include <QString>
#include <memory>

namespace kestrova::testing {

// A pass-through HTTP server on 127.0.0.1 in front of the sample services that can hold
// back chosen requests until the test lets them go, so that an older request answers after
// a newer one.
class DelayingProxy {
public:
    explicit DelayingProxy(int upstreamPort);
    ~DelayingProxy();
    DelayingProxy(const DelayingProxy&) = delete;
    DelayingProxy& operator=(const DelayingProxy&) = delete;

    bool start();
    void stop();
    QString baseURL() const;
    // The next request whose path begins with the prefix is forwarded only once released.
    void holdNext(const QString& pathPrefix);
    // Lets every held request go on (stop() does too).
    void release();
    // How many requests whose path begins with the prefix have arrived so far (held ones too).
    int receivedCount(const QString& pathPrefix) const;
    // How many of them have been answered.
    int answeredCount(const QString& pathPrefix) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace kestrova::testing
