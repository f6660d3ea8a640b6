// The location manager itself: status reports, failure reports, batched fixes and headings.
#include <QCompass>
#include <QSensorBackend>
#include <QSensorManager>

#include "LocationTestSupport.h"

namespace kestrova::testing {
namespace {

using Behaviour = SimulatedPositionSource::Behaviour;

// Records each delegate callback, in arrival order, into public lists, so a test can compare whole
// sequences and count calls; it has no logic of its own.
class RecordingManagerDelegate : public QObject, public CLLocationManagerDelegate {
public:
    // Filled by asking the manager at callback time, so each entry is the status the manager
    // reported at that moment; the callback carries no status of its own.
    QList<CLAuthorizationStatus> statuses;
    QList<int> failures;
    // One entry per callback, holding the whole list it delivered, so a batch of fixes shows up as
    // one inner list and tests can check batching by counting entries.
    QList<QList<CLLocation>> deliveries;
    QList<CLHeading> headings;

    void locationManagerDidUpdateLocations(CLLocationManager&, const QList<CLLocation>& locations) override {
        deliveries.append(locations);
    }
    void locationManagerDidFailWithError(CLLocationManager&, const CLError& error) override {
        failures.append(error.code);
    }
    void locationManagerDidChangeAuthorization(CLLocationManager& manager) override {
        statuses.append(manager.authorizationStatus());
    }
    void locationManagerDidUpdateHeading(CLLocationManager&, const CLHeading& heading) override {
        headings.append(heading);
    }
};

// Fixture that gives each test a lazily built manager wired to one recorder, plus a helper that
// brings a silent source to the updating state.
class LocationManagerTest : public LocationTest {
protected:
    // One manager a test, reporting to the recorder from its creation on.
    CLLocationManager& manager() {
        // Built on first use, and the delegate is set right away, so the status report a new
        // manager makes reaches the recorder.
        if (!made) {
            made = std::make_unique<CLLocationManager>();
            made->setDelegate(&recorder);
        }
        return *made;
    }
    // Destroys the manager before the base teardown runs, so the manager is gone while the base
    // fixture's state still stands.
    void TearDown() override {
        made.reset();
        LocationTest::TearDown();
    }
    // Permission granted, updates started on a source that reports only what the test
    // emits; nullptr unless exactly one source started.
    SimulatedPositionSource* startSilentSource() {
        useSource(Behaviour::NeverAnswer);
        manager().requestWhenInUseAuthorization();
        // waitUntil gives false if the status never arrives; returning nullptr then lets the
        // caller's ASSERT_NE stop the test.
        if (!waitUntil([&] { return manager().authorizationStatus() == CLAuthorizationStatus::AuthorizedWhenInUse; }))
            return nullptr;
        manager().startUpdatingLocation();
        // More than one started source would make "the" source ambiguous, so that case also gives
        // nullptr.
        return startedSources().size() == 1 ? startedSources().first() : nullptr;
    }

    // Declared before made, so members are destroyed in reverse order: the manager goes first and
    // never outlives the recorder it points at.
    RecordingManagerDelegate recorder;
    std::unique_ptr<CLLocationManager> made;
};

// Checks three things: a manager reports its status once when its delegate is set; repeated
// requests give one change; and setting the same status twice gives one report.
TEST_F(LocationManagerTest, ANewManagerReportsItsStatusOnceThenEachChange) {
    useSource(Behaviour::NeverAnswer);
    CLLocationManager manager;
    RecordingManagerDelegate delegate;
    manager.setDelegate(&delegate);
    // The first report is only checked after the main queue is drained.
    drainMainQueue();
    EXPECT_EQ(delegate.statuses, QList<CLAuthorizationStatus>{CLAuthorizationStatus::NotDetermined});

    manager.requestWhenInUseAuthorization();
    // The second request finds the status already requested and must add no second report, so the
    // list grows from one entry to exactly two.
    manager.requestWhenInUseAuthorization();
    settle([&] { return delegate.statuses.size() >= 2; });
    EXPECT_EQ(delegate.statuses, (QList<CLAuthorizationStatus>{CLAuthorizationStatus::NotDetermined,
                                                               CLAuthorizationStatus::AuthorizedWhenInUse}));

    LocationPlatform::setAuthorizationStatusForTesting(CLAuthorizationStatus::Denied);
    // Setting Denied twice must yield one report, which the exact size of 3 checks.
    LocationPlatform::setAuthorizationStatusForTesting(CLAuthorizationStatus::Denied);
    settle([&] { return delegate.statuses.size() >= 3; });
    EXPECT_EQ(delegate.statuses.size(), 3);
    EXPECT_EQ(delegate.statuses.last(), CLAuthorizationStatus::Denied);
    EXPECT_TRUE(delegate.failures.isEmpty()) << "nothing was updating";
}

// With Restricted permission, a start must fail as Denied without starting any source. This holds
// even though the configured source would deliver a fix.
TEST_F(LocationManagerTest, StartWithoutPermissionFailsAsDenied) {
    LocationPlatform::setAuthorizationStatusForTesting(CLAuthorizationStatus::Restricted);
    useSource(Behaviour::Deliver, {fixAt(1, 2)});
    CLLocationManager manager;
    RecordingManagerDelegate delegate;
    manager.setDelegate(&delegate);

    manager.startUpdatingLocation();
    settle([&] { return !delegate.failures.isEmpty(); });

    EXPECT_EQ(delegate.failures, QList<int>{CLError::Denied});
    EXPECT_TRUE(delegate.deliveries.isEmpty());
    EXPECT_TRUE(startedSources().isEmpty());
}

// Three errors in a row, of two kinds, give one LocationUnknown. A fix re-arms the report, so the
// next error gives a second one.
TEST_F(LocationManagerTest, RepeatedSourceErrorsGiveOneFailureUntilTheNextFix) {
    SimulatedPositionSource* source = startSilentSource();
    ASSERT_NE(source, nullptr);

    emit source->errorOccurred(QGeoPositionInfoSource::UpdateTimeoutError);
    emit source->errorOccurred(QGeoPositionInfoSource::UpdateTimeoutError);
    emit source->errorOccurred(QGeoPositionInfoSource::ClosedError);
    settle([&] { return !recorder.failures.isEmpty(); });
    EXPECT_EQ(recorder.failures, QList<int>{CLError::LocationUnknown});

    // This fix is what lets the following timeout be reported again; without it, the failure count
    // would stay at one.
    emit source->positionUpdated(fixAt(3, 4));
    emit source->errorOccurred(QGeoPositionInfoSource::UpdateTimeoutError);
    settle([&] { return recorder.failures.size() >= 2; });
    EXPECT_EQ(recorder.failures, (QList<int>{CLError::LocationUnknown, CLError::LocationUnknown}));
    ASSERT_EQ(recorder.deliveries.size(), 1);
    // A reported failure leaves updating on; only stopUpdatingLocation ends it.
    EXPECT_TRUE(manager().isUpdatingLocation()) << "a failure does not end the updates";
}

// Fixes emitted in one turn of the loop arrive as one list, with invalid ones left out. location()
// holds the last fix, and a fix queued before stopUpdatingLocation never arrives.
TEST_F(LocationManagerTest, FixesOfOneTurnArriveAsOneListAndNoneAfterStop) {
    SimulatedPositionSource* source = startSilentSource();
    ASSERT_NE(source, nullptr);

    emit source->positionUpdated(fixAt(1, 1));
    emit source->positionUpdated(QGeoPositionInfo());  // invalid: skipped
    emit source->positionUpdated(fixAt(2, 2));
    settle([&] { return !recorder.deliveries.isEmpty(); });
    ASSERT_EQ(recorder.deliveries.size(), 1);
    ASSERT_EQ(recorder.deliveries.first().size(), 2);
    EXPECT_DOUBLE_EQ(recorder.deliveries.first().last().coordinate().latitude, 2);
    ASSERT_TRUE(manager().location().has_value());
    EXPECT_DOUBLE_EQ(manager().location()->coordinate().latitude, 2);

    emit source->positionUpdated(fixAt(5, 5));
    // Stop ends the running source at once, which is checked before the queue is drained; the fix
    // emitted just above is still queued at this point.
    manager().stopUpdatingLocation();
    EXPECT_EQ(runningSources(), 0);
    drainMainQueue();
    EXPECT_EQ(recorder.deliveries.size(), 1) << "a fix queued before the stop is dropped";
}

// Both the status report and the fix are only queued when the delegate is cleared, so draining
// afterwards must deliver neither to the recorder that was set first.
TEST_F(LocationManagerTest, ClearedDelegateHearsNothingOfQueuedReports) {
    useSource(Behaviour::Deliver, {fixAt(1, 2)});
    manager().requestWhenInUseAuthorization();
    manager().startUpdatingLocation();
    manager().setDelegate(nullptr);
    drainMainQueue();
    EXPECT_TRUE(recorder.statuses.isEmpty());
    EXPECT_TRUE(recorder.deliveries.isEmpty());
}

// A compass the tests drive: registered as a QCompass backend for the test's duration.
class TestCompassBackend : public QSensorBackend {
public:
    // setReading creates the reading this backend fills, and current points at this backend. That
    // lets the test reach the backend that QSensor built through the factory.
    explicit TestCompassBackend(QSensor* sensor) : QSensorBackend(sensor) {
        reading = setReading<QCompassReading>(nullptr);
        addDataRate(1, 100);
        current = this;
    }
    // Clears current only if it still names this backend, so destroying an older backend never
    // wipes a newer one's pointer.
    ~TestCompassBackend() override {
        if (current == this) current = nullptr;
    }
    void start() override { running = true; }
    void stop() override { running = false; }
    // Bumps the timestamp by one on every push, so successive readings differ. The test checks
    // headings right after pushing, with no drain, so it relies on delivery within this call.
    void push(qreal azimuth, qreal calibration) {
        reading->setAzimuth(azimuth);
        reading->setCalibrationLevel(calibration);
        reading->setTimestamp(reading->timestamp() + 1);
        newReadingAvailable();
    }

    // The most recently constructed backend, or nullptr after it is destroyed.
    static inline TestCompassBackend* current = nullptr;
    bool running = false;

private:
    QCompassReading* reading = nullptr;
};

class TestCompassFactory : public QSensorBackendFactory {
public:
    // Each sensor created for the registered type gets a fresh backend, which then becomes
    // current.
    QSensorBackend* createBackend(QSensor* sensor) override { return new TestCompassBackend(sensor); }
};

// Needs a machine with no compass backend, asserted first; headingAvailable must then be false,
// and starting heading updates must deliver nothing.
TEST_F(LocationManagerTest, WithoutACompassNoHeadingIsEverDelivered) {
    ASSERT_TRUE(QSensor::sensorsForType(QCompass::sensorType).isEmpty()) << "this machine has a compass";
    EXPECT_FALSE(CLLocationManager::headingAvailable());
    manager().startUpdatingHeading();
    drainMainQueue();
    EXPECT_TRUE(recorder.headings.isEmpty());
    manager().stopUpdatingHeading();
}

TEST_F(LocationManagerTest, CompassReadingsBecomeHeadingsWhileUpdating) {
    TestCompassFactory factory;
    // The Unregister guard removes the backend on every exit, including a failed ASSERT that
    // returns early, so later tests see no compass.
    QSensorManager::registerBackend(QCompass::sensorType, "kestrova.test.compass", &factory);
    struct Unregister {
        ~Unregister() { QSensorManager::unregisterBackend(QCompass::sensorType, "kestrova.test.compass"); }
    } unregister;
    ASSERT_TRUE(CLLocationManager::headingAvailable());

    manager().startUpdatingHeading();
    ASSERT_NE(TestCompassBackend::current, nullptr);
    ASSERT_TRUE(TestCompassBackend::current->running);

    struct Case {
        qreal azimuth, calibration;
        double magnetic, accuracy;
    };
    // The cases show the mapping. An azimuth of -10 wraps to 350 and 370 wraps to 10. Accuracy
    // runs from calibration 1 to 0, 0.5 to 90 and 0 to 180, so it is 180 times one minus the
    // level. Level 2 gives 0, not a negative value.
    const Case cases[] = {{90, 1, 90, 0}, {-10, 0.5, 350, 90}, {370, 0, 10, 180}, {359.5, 2, 359.5, 0}};
    for (const Case& c : cases) TestCompassBackend::current->push(c.azimuth, c.calibration);
    ASSERT_EQ(recorder.headings.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(recorder.headings[i].magneticHeading, cases[i].magnetic, 1e-9);
        EXPECT_NEAR(recorder.headings[i].headingAccuracy, cases[i].accuracy, 1e-9);
        // trueHeading below zero marks it as unknown.
        EXPECT_LT(recorder.headings[i].trueHeading, 0) << "no declination is known";
    }

    manager().stopUpdatingHeading();
    // The backend may already be destroyed on stop, so either no current backend or a stopped one
    // passes.
    EXPECT_FALSE(TestCompassBackend::current && TestCompassBackend::current->running);
    // A reading pushed after stopping must add no heading.
    if (TestCompassBackend::current) TestCompassBackend::current->push(45, 1);
    EXPECT_EQ(recorder.headings.size(), std::size(cases));
}

}  // namespace
}  // namespace kestrova::testing
