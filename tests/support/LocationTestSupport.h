#pragma once

#include <gtest/gtest.h>

#include <QGeoPositionInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QVariantMap>
#include <functional>

#include "Waits.h"

#include "Data/WebManager.h"
#include "Legacy/WXCondition.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Location/LocationPlatform.h"
#include "Platform/Location/SimulatedPositionSource.h"
#include "TestHelpers.h"

namespace kestrova::testing {

// Records the provider's callbacks in order (and whether each came on the main thread)
// with the records they carried.
class RecordingWebManagerDelegate : public QObject, public WebManagerDelegate {
public:
    QStringList calls;
    bool allOnMainThread = true;
    std::shared_ptr<WXCondition> current;
    QList<std::shared_ptr<WXCondition>> hourly;
    QList<std::shared_ptr<WXCondition>> daily;
    std::shared_ptr<WXCondition> oneCall;

    void updateWConditionWithNewCondition(const std::shared_ptr<WXCondition>& c) override {
        note("W");
        current = c;
    }
    void updateHConditionWithNewCondition(const QVariantList& list) override {
        note("H");
        hourly = WXCondition::fromVariantList(list);
    }
    void updateDConditionWithNewCondition(const QVariantList& list) override {
        note("D");
        daily = WXCondition::fromVariantList(list);
    }
    void updateOneCallWeather(const std::shared_ptr<WXCondition>& c) override {
        note("OneCall");
        oneCall = c;
    }
    void locationNotAvailable() override { note("locationNotAvailable"); }
    void locationUpdated() override { note("locationUpdated"); }

private:
    void note(const char* name) {
        calls << QString::fromLatin1(name);
        if (QThread::currentThread() != qApp->thread()) allOnMainThread = false;
    }
};

// A clean location platform for each test: nothing asked yet, private defaults and an
// info dictionary of the test's own (no NMEA log, location on).
class LocationTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        LocationPlatform::resetForTesting();
        UserDefaults::setStandardPathForTesting(dir.filePath(QStringLiteral("defaults.plist")));
        setInfo({});
    }
    void TearDown() override {
        LocationPlatform::resetForTesting();
        Bundle::setInfoDictionaryForTesting(nullptr);
        UserDefaults::setStandardPathForTesting(QString());
        // Reports still queued for managers of this test go nowhere.
        drainMainQueue();
    }
    void setInfo(const QVariantMap& map) {
        info = map;
        Bundle::setInfoDictionaryForTesting(&info);
    }
    // Every source the managers start acts out the behaviour.
    void useSource(SimulatedPositionSource::Behaviour behaviour, QList<QGeoPositionInfo> fixes = {}) {
        LocationPlatform::setSourceFactoryForTesting([this, behaviour, fixes](QObject* parent) {
            auto* source = new SimulatedPositionSource(behaviour, fixes, parent);
            sources.append(source);
            return source;
        });
    }
    // Sources that were started and are still alive (a stopped source is released soon).
    QList<SimulatedPositionSource*> startedSources() const {
        QList<SimulatedPositionSource*> started;
        for (const auto& s : sources)
            if (s && s->startCount() > 0) started.append(s);
        return started;
    }
    // Sources that are running now.
    int runningSources() const {
        int running = 0;
        for (const auto& s : sources)
            if (s && s->isRunning()) ++running;
        return running;
    }
    // Lets queued reports arrive: until the condition holds (or the cap is reached), then
    // until what they queued has run, so that a report that should not come would be seen.
    static void settle(const std::function<bool()>& condition, int timeoutMs = waitCap) {
        (void)waitUntil(condition, timeoutMs);
        drainMainQueue();
    }

    QTemporaryDir dir;
    QVariantMap info;
    QList<QPointer<SimulatedPositionSource>> sources;
};

}  // namespace kestrova::testing
