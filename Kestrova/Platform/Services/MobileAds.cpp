/*
 * The shared ads instance: start sets a flag, logs the call and queues the completion for the main
 * thread; resetForTesting restores the flag and the configuration.
 */
#include "Platform/Services/MobileAds.h"

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Services/ServiceLog.h"

namespace kestrova {

MobileAds& MobileAds::sharedInstance() {
    static MobileAds instance;
    return instance;
}

void MobileAds::start(std::function<void()> completionHandler) {
    started = true;
    ServiceLog::record(QStringLiteral("MobileAds.start"));
    // Queued rather than called inline, so the completion runs after start() has returned.
    if (completionHandler) dispatchMain(std::move(completionHandler));
}

void MobileAds::resetForTesting() {
    started = false;
    configuration = RequestConfiguration{};
}

}  // namespace kestrova
