#pragma once

#include <gtest/gtest.h>

#include <QGeoPositionInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QVariantMap>

#include "Data/WebManager.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Location/LocationPlatform.h"
#include "Platform/Location/SimulatedPositionSource.h"

namespace kestrova::testing {

inline QGeoPositionInfo fixAt(double latitude, double longitude, double accuracy = -1) {
    QGeoPositionInfo info(QGeoCoordinate(latitude, longitude), QDateTime::currentDateTimeUtc());
    if (accuracy >= 0) info.setAttribute(QGeoPositionInfo::HorizontalAccuracy, accuracy);
    return info;
}

// Records the provider's callbacks in order, and whether each came on the main thread.
class RecordingWebManagerDelegate : public QObject, public WebManagerDelegate {
public:
    QStringList calls;
    bool allOnMainThread = true;

    void updateWConditionWithNewCondition(const std::shared_ptr<WXCondition>&) override { note("W"); }
    void updateHConditionWithNewCondition(const QVariantList&) override { note("H"); }
    void updateDConditionWithNewCondition(const QVariantList&) override { note("D"); }
    void updateOneCallWeather(const std::shared_ptr<WXCondition>&) override { note("OneCall"); }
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
        QTest::qWait(1);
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
    // Lets queued reports arrive: until the condition holds (or the time is up), then a
    // little longer so that a report that should not come has its chance.
    template <class Condition>
    static void settle(Condition condition, int timeoutMs = 2000) {
        (void)QTest::qWaitFor(condition, timeoutMs);
        QTest::qWait(60);
    }

    QTemporaryDir dir;
    QVariantMap info;
    QList<QPointer<SimulatedPositionSource>> sources;
};

}  // namespace kestrova::testing

QT_BEGIN_NAMESPACE
// Readable failure messages for texts and lists of texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
QT_END_NAMESPACE
