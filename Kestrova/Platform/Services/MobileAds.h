#pragma once

#include <QStringList>
#include <functional>

namespace kestrova {

// Settings that go with every ad request.
struct RequestConfiguration {
    // Devices that get test ads only.
    QStringList testDeviceIdentifiers;
};

// The advertising SDK's shared instance. Starting it records the start; there is no ad
// network on this platform, so nothing is fetched.
class MobileAds {
public:
    static MobileAds& sharedInstance();

    // The completion, when given, runs later on the main thread.
    void start(std::function<void()> completionHandler = {});
    bool isStarted() const { return started; }
    RequestConfiguration& requestConfiguration() { return configuration; }

    void resetForTesting();

private:
    MobileAds() = default;
    bool started = false;
    RequestConfiguration configuration;
};

}  // namespace kestrova
