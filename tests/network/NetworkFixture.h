#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "Config/ConfigVars.h"
#include "Config/ProductVariant.h"
#include "Data/ElevationHelper.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/DateTime.h"
#include "Platform/Foundation/URLSession.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Weather/WeatherService.h"
#include "ConsoleCapture.h"
#include "SampleServices.h"
#include "TestHelpers.h"
#include "Waits.h"

namespace kestrova::testing {

// Fake keys: each must never show in a console line.
inline const QString weatherKey = QStringLiteral("fakeweatherkey0123456789abcdef01");
inline const QString weatherKey2 = QStringLiteral("fakeweatherkey2bcdef0123456789ab");
inline const QString weatherKey3 = QStringLiteral("fakeweatherkey3cdef0123456789abc");
inline const QString retryKey = QStringLiteral("fakeretrykey0123456789abcdef0123");
inline const QString elevationKey = QStringLiteral("fake-elevation-key-e1");
inline const QString placesKey = QStringLiteral("fake-places-key-p1");

// A loopback sample server, a private defaults file, fake keys in the info dictionary
// pointing every service at the server, an empty URL cache and a fresh elevation state.
class NetworkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The info dictionary with one more entry (or one removed, with an invalid value).
    void setInfo(const QString& key, const QVariant& value);
    static bool waitFor(const std::function<bool()>& condition, int milliseconds = waitCap) {
        return waitUntil(condition, milliseconds);
    }
    // A port on 127.0.0.1 that nothing listens on.
    static int closedPort();

    SampleServices server;
    QTemporaryDir dir;
    QVariantMap info;
};

}  // namespace kestrova::testing
