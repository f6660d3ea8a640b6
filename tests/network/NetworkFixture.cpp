/*
 * Sets up and tears down the shared state for the network tests, which run against a loopback
 * sample server. SetUp starts console capture and the server, points the standard defaults at a
 * file in a temporary directory, and builds the info dictionary from the server's addresses plus
 * the fake keys. It then resets the locale, key rotation, prayer layout, URL cache, clock, timeout
 * cap, weather provider and elevation state. TearDown waits out any elevation lookup, stops the
 * server, fails if any key was printed, and removes each test override. setInfo edits the
 * dictionary and installs it again.
 */
#include "NetworkFixture.h"

#include <QTcpServer>

namespace kestrova::testing {

void NetworkTest::SetUp() {
    ConsoleCapture::install();
    ConsoleCapture::clear();
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(server.start(0));
    UserDefaults::setStandardPathForTesting(dir.filePath(QStringLiteral("defaults.plist")));
    // Built only after the server is up, because the service addresses come from its base URL.
    info = serviceAddresses(server.baseURL());
    info.insert(QVariantMap{
        {QStringLiteral("CFBundleIdentifier"), QStringLiteral("org.kestrova.weather")},
        {QStringLiteral("PrayerFirstBundleIdentifier"), QStringLiteral("org.kestrova.prayer")},
        {QStringLiteral("WeatherID"), weatherKey},
        {QStringLiteral("WeatherID2"), weatherKey2},
        {QStringLiteral("WeatherID3"), weatherKey3},
        {QStringLiteral("WeatherRetryKey"), retryKey},
        {QStringLiteral("ElevationKey"), elevationKey},
        {QStringLiteral("PlacesKey"), placesKey},
    });
    // Receives the address of the member map, which TearDown replaces with nullptr before the
    // fixture is destroyed.
    Bundle::setInfoDictionaryForTesting(&info);
    Locale::setSystemForTesting(QStringLiteral("en_US"), {QStringLiteral("en-US")});
    ConfigVars::resetRotationForTesting();
    setPrayerFirstLayoutForTesting(false);
    URLSession::shared().removeAllCachedResponses();
    URLSession::setClockForTesting(nullptr);
    URLSession::setTimeoutCapForTesting(0);
    WeatherKit::WeatherService::setProviderForTesting(nullptr);
    ElevationHelper::resetForTesting();
}

void NetworkTest::TearDown() {
    // Let a lookup still in flight land before the state is reset for the next test.
    (void)waitFor([] { return !ElevationHelper::isFetching; }, 5000);
    URLSession::shared().flushConnections();
    server.stop();
    const QStringList lines = ConsoleCapture::lines();
    // Checks every captured line against each of the six fake keys, so a failure's message does
    // not print the key.
    for (const QString& key : {weatherKey, weatherKey2, weatherKey3, retryKey, elevationKey, placesKey})
        for (const QString& line : lines) EXPECT_FALSE(line.contains(key)) << "a key was printed";
    WeatherKit::WeatherService::setProviderForTesting(nullptr);
    URLSession::setClockForTesting(nullptr);
    URLSession::setTimeoutCapForTesting(0);
    Locale::setSystemForTesting(QString(), {});
    // SetUp forces false, but here the override is removed entirely.
    setPrayerFirstLayoutForTesting(std::nullopt);
    Bundle::setInfoDictionaryForTesting(nullptr);
    UserDefaults::setStandardPathForTesting(QString());
    ElevationHelper::resetForTesting();
}

void NetworkTest::setInfo(const QString& key, const QVariant& value) {
    // A default-constructed QVariant removes the key, so setInfo(k, QVariant()) drops k instead of
    // storing an empty value.
    if (value.isValid())
        info.insert(key, value);
    else
        info.remove(key);
    Bundle::setInfoDictionaryForTesting(&info);
}

int NetworkTest::closedPort() {
    QTcpServer probe;
    // Port 0 lets the system choose a free port, which becomes unused again once the probe closes.
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

}  // namespace kestrova::testing
