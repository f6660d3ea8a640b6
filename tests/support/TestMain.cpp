// The main of every test program: the offscreen platform, a fixed zone and locale, and
// private configuration, cache and data folders, so no test reads or writes the user's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <cstdlib>

#include "Platform/Foundation/Clock.h"

namespace {
// A test that set the clock and failed before putting it back leaves the next one the
// system's clock all the same.
class ClockReset : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { kestrova::Clock::resetForTesting(); }
};
}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("TZ")) qputenv("TZ", "UTC");
    qputenv("LANG", "en_US.UTF-8");
    qputenv("LANGUAGE", "en_US");
    qunsetenv("LC_ALL");
    // Keys and service addresses of the developer's own environment must not leak in.
    for (const QByteArray& name : {QByteArray("KESTROVA_WeatherID"), QByteArray("KESTROVA_WeatherID2"),
                                   QByteArray("KESTROVA_WeatherID3"), QByteArray("KESTROVA_PlacesKey"),
                                   QByteArray("KESTROVA_ElevationKey"), QByteArray("KESTROVA_WeatherRetryKey")})
        qunsetenv(name.constData());

    QTemporaryDir home;
    if (!home.isValid()) return 2;
    for (const char* sub : {"config", "cache", "data"}) QDir(home.path()).mkpath(sub);
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());

    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ClockReset);
    QApplication app(argc, argv);
    // Several tests read the layers' debug lines, which are off by default (the start-up
    // timing category stays off: it would add paint hooks).
    QLoggingCategory::setFilterRules(QStringLiteral("kestrova.*.debug=true\nkestrova.startup.debug=false"));
    QCoreApplication::setApplicationName("Kestrova");
    QCoreApplication::setOrganizationName("Kestrova");
    return RUN_ALL_TESTS();
}
