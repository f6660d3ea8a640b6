// The location provider over the location manager and the location platform: which of
// locationUpdated / locationNotAvailable comes, how often, and with what position.
#include <QFile>
#include <optional>

#include "Platform/Foundation/Dispatch.h"

#include "LocationTestSupport.h"

namespace kestrova::testing {
namespace {

using Behaviour = SimulatedPositionSource::Behaviour;

// A parameterized case: how the device is prepared and the callbacks expected, in order.
struct Scenario {
    const char* name;
    // How the device is set up before the provider starts.
    std::function<void(LocationTest&)> arrange;
    QStringList expected;
};

// Names the case in test listings.
void PrintTo(const Scenario& c, std::ostream* os) { *os << c.name; }

class WebManagerScenarioTest : public LocationTest, public ::testing::WithParamInterface<Scenario> {};

// The 150 ms fix timeout keeps the timeout case short; the default source delivers one fix, and
// arrange may replace it.
TEST_P(WebManagerScenarioTest, ReportsExactlyTheExpectedCallbacks) {
    LocationPlatform::setFixTimeoutForTesting(150);
    useSource(Behaviour::Deliver, {fixAt(24.7136, 46.6753)});
    // arrange runs after the default source is installed, so a useSource call inside it takes
    // precedence.
    GetParam().arrange(*this);
    WebManager provider;
    RecordingWebManagerDelegate delegate;
    provider.setDelegate(&delegate);

    provider.startUpdating();
    EXPECT_TRUE(delegate.calls.isEmpty()) << "reports come later, from the event loop";
    // A case that expects no callback goes on once the queued work has run.
    settle([&] { return delegate.calls.size() >= GetParam().expected.size(); });

    EXPECT_EQ(delegate.calls, GetParam().expected);
    EXPECT_TRUE(delegate.allOnMainThread);
}

// Restricted is the only case that expects no callback at all; TurnedOffIsFalse shows that "0"
// does not disable location while "YES" does.
const Scenario scenarios[] = {
    {"GrantedAndFixed", [](LocationTest&) {}, {"locationUpdated"}},
    {"FixFails", [](LocationTest& t) { t.useSource(Behaviour::Fail); }, {"locationNotAvailable"}},
    {"FixTimesOut", [](LocationTest& t) { t.useSource(Behaviour::NeverAnswer); }, {"locationNotAvailable"}},
    {"SourceRefusesAccess", [](LocationTest& t) { t.useSource(Behaviour::Deny); }, {"locationNotAvailable"}},
    {"UserRefuses",
     [](LocationTest&) { LocationPlatform::setUserAnswerForTesting(CLAuthorizationStatus::Denied); },
     {"locationNotAvailable"}},
    {"Restricted",
     [](LocationTest&) { LocationPlatform::setUserAnswerForTesting(CLAuthorizationStatus::Restricted); },
     {}},
    {"AlreadyRefused",
     [](LocationTest&) { LocationPlatform::setAuthorizationStatusForTesting(CLAuthorizationStatus::Denied); },
     {"locationNotAvailable"}},
    {"NoPositionSource",
     [](LocationTest&) { LocationPlatform::setSourceFactoryForTesting([](QObject*) { return nullptr; }); },
     {"locationNotAvailable"}},
    {"TurnedOffInDefaults",
     [](LocationTest&) { UserDefaults::standard().setObject(true, QStringLiteral("LocationDisabled")); },
     {"locationNotAvailable"}},
    {"TurnedOffInInfo",
     [](LocationTest& t) {
         t.setInfo({{QStringLiteral("LocationDisabled"), QStringLiteral("YES")}});
     },
     {"locationNotAvailable"}},
    {"TurnedOffIsFalse",
     [](LocationTest& t) {
         t.setInfo({{QStringLiteral("LocationDisabled"), QStringLiteral("0")}});
     },
     {"locationUpdated"}},
};

// Each case is named after its name field in test listings.
INSTANTIATE_TEST_SUITE_P(Device, WebManagerScenarioTest, ::testing::ValuesIn(scenarios),
                         [](const auto& info) { return std::string(info.param.name); });

class WebManagerTest : public LocationTest {};

// One fix sets currentLocation, stops updates on the manager and leaves no source running.
TEST_F(WebManagerTest, FixSetsCurrentLocationAndStopsUpdates) {
    useSource(Behaviour::Deliver, {fixAt(21.4225, 39.8262, 12)});
    WebManager provider;
    RecordingWebManagerDelegate delegate;
    provider.setDelegate(&delegate);
    EXPECT_FALSE(provider.currentLocation().has_value());

    provider.startUpdating();
    settle([&] { return !delegate.calls.isEmpty(); });

    ASSERT_EQ(delegate.calls, QStringList{"locationUpdated"});
    ASSERT_TRUE(provider.currentLocation().has_value());
    EXPECT_DOUBLE_EQ(provider.currentLocation()->coordinate().latitude, 21.4225);
    EXPECT_DOUBLE_EQ(provider.currentLocation()->coordinate().longitude, 39.8262);
    ASSERT_NE(provider.locationManager(), nullptr);
    EXPECT_FALSE(provider.locationManager()->isUpdatingLocation());
    EXPECT_EQ(runningSources(), 0);
}

// Three fixes in one delivery give a single callback, and the last fix is kept even though its
// accuracy of 4000 is the worst of the three.
TEST_F(WebManagerTest, SeveralDeliveredLocationsLeaveTheLastWhateverItsAccuracy) {
    useSource(Behaviour::Deliver, {fixAt(10, 20, 5), fixAt(11, 21, 3), fixAt(12.5, 22.5, 4000)});
    WebManager provider;
    RecordingWebManagerDelegate delegate;
    provider.setDelegate(&delegate);

    provider.startUpdating();
    settle([&] { return !delegate.calls.isEmpty(); });

    EXPECT_EQ(delegate.calls, QStringList{"locationUpdated"});
    ASSERT_TRUE(provider.currentLocation().has_value());
    EXPECT_DOUBLE_EQ(provider.currentLocation()->coordinate().latitude, 12.5);
    EXPECT_DOUBLE_EQ(provider.currentLocation()->coordinate().longitude, 22.5);
    EXPECT_DOUBLE_EQ(provider.currentLocation()->horizontalAccuracy(), 4000);
}

// A second start replaces the manager of the first and releases it, and only the new manager
// reports.
TEST_F(WebManagerTest, TwoStartsInARowOnlyTheSecondManagerReports) {
    useSource(Behaviour::Deliver, {fixAt(1, 2)});
    WebManager provider;
    RecordingWebManagerDelegate delegate;
    provider.setDelegate(&delegate);

    provider.startUpdating();
    QPointer<CLLocationManager> first = provider.locationManager();
    provider.startUpdating();
    QPointer<CLLocationManager> second = provider.locationManager();
    settle([&] { return !delegate.calls.isEmpty(); });

    EXPECT_EQ(delegate.calls, QStringList{"locationUpdated"});
    EXPECT_TRUE(first.isNull()) << "the replaced manager is released";
    EXPECT_FALSE(second.isNull());
    EXPECT_NE(first, second);
}

// When permission is already refused, two starts still lead to a single report.
TEST_F(WebManagerTest, TwoStartsWhileRefusedReportOnce) {
    LocationPlatform::setAuthorizationStatusForTesting(CLAuthorizationStatus::Denied);
    WebManager provider;
    RecordingWebManagerDelegate delegate;
    provider.setDelegate(&delegate);

    provider.startUpdating();
    provider.startUpdating();
    settle([&] { return !delegate.calls.isEmpty(); });

    EXPECT_EQ(delegate.calls, QStringList{"locationNotAvailable"});
}

// NeverAnswer keeps the source running; refusing permission afterwards gives one report and stops
// the source.
TEST_F(WebManagerTest, PermissionWithdrawnAfterStartReportsOnceAndStopsTheSource) {
    useSource(Behaviour::NeverAnswer);
    WebManager provider;
    RecordingWebManagerDelegate delegate;
    provider.setDelegate(&delegate);
    provider.startUpdating();
    ASSERT_TRUE(waitUntil([&] { return runningSources() == 1; }));
    EXPECT_TRUE(delegate.calls.isEmpty());

    LocationPlatform::setAuthorizationStatusForTesting(CLAuthorizationStatus::Denied);
    settle([&] { return !delegate.calls.isEmpty(); });

    EXPECT_EQ(delegate.calls, QStringList{"locationNotAvailable"});
    EXPECT_EQ(runningSources(), 0);
}

// While permission is NotDetermined no source starts; the fix follows once the simulated user
// answers.
TEST_F(WebManagerTest, PermissionNotYetAnsweredStartsNoSource) {
    useSource(Behaviour::Deliver, {fixAt(1, 2)});
    WebManager provider;
    RecordingWebManagerDelegate delegate;
    provider.setDelegate(&delegate);

    provider.startUpdating();
    EXPECT_TRUE(startedSources().isEmpty()) << "no source runs before the user has answered";
    EXPECT_EQ(provider.locationManager()->authorizationStatus(), CLAuthorizationStatus::NotDetermined);
    settle([&] { return !delegate.calls.isEmpty(); });
    EXPECT_EQ(delegate.calls, QStringList{"locationUpdated"});
}

// Deleting the delegate before the fix clears the provider's delegate without a crash, and the
// provider still stores the fix.
TEST_F(WebManagerTest, GoneDelegateAndGoneProviderCrashNothing) {
    useSource(Behaviour::Deliver, {fixAt(1, 2)});
    {
        WebManager provider;
        auto* delegate = new RecordingWebManagerDelegate;
        provider.setDelegate(delegate);
        provider.startUpdating();
        delete delegate;
        ASSERT_TRUE(waitUntil([&] { return provider.currentLocation().has_value(); }));
        drainMainQueue();
        EXPECT_EQ(provider.delegate(), nullptr);
        EXPECT_TRUE(provider.currentLocation().has_value()) << "the fix is kept without a delegate";
    }
    RecordingWebManagerDelegate delegate;
    {
        WebManager provider;
        provider.setDelegate(&delegate);
        provider.startUpdating();
    }
    drainMainQueue();
    EXPECT_TRUE(delegate.calls.isEmpty());
}

// A position set by hand stands until the next fix replaces it.
TEST_F(WebManagerTest, ChosenPositionReplacesTheFixUntilTheNextOne) {
    useSource(Behaviour::Deliver, {fixAt(1, 2)});
    WebManager provider;
    RecordingWebManagerDelegate delegate;
    provider.setDelegate(&delegate);
    provider.setCurrentLocation(CLLocation(51.5074, -0.1278));
    EXPECT_DOUBLE_EQ(provider.currentLocation()->coordinate().latitude, 51.5074);

    provider.startUpdating();
    settle([&] { return !delegate.calls.isEmpty(); });
    EXPECT_DOUBLE_EQ(provider.currentLocation()->coordinate().latitude, 1);
}

// NMEA logs configured under "NMEASource" replace the system source.
struct NmeaCase {
    const char* name;
    const char* file;  // under fixtures/location; "missing.nmea" does not exist
    QStringList expected;
    // Whether a position near the Riyadh coordinates should be stored.
    bool fix;
};

// Names the case in test listings.
void PrintTo(const NmeaCase& c, std::ostream* os) { *os << c.name; }

class WebManagerNmeaTest : public LocationTest, public ::testing::WithParamInterface<NmeaCase> {};

// The log replaces the system source; the 400 ms timeout bounds the cases that never produce a
// fix.
TEST_P(WebManagerNmeaTest, ReplaysTheConfiguredLog) {
    const QString path =
        QStringLiteral(KESTROVA_FIXTURES_DIR "/location/") + QString::fromLatin1(GetParam().file);
    setInfo({{QStringLiteral("NMEASource"), path}});
    LocationPlatform::setFixTimeoutForTesting(400);
    WebManager provider;
    RecordingWebManagerDelegate delegate;
    provider.setDelegate(&delegate);

    provider.startUpdating();
    settle([&] { return !delegate.calls.isEmpty(); });

    EXPECT_EQ(delegate.calls, GetParam().expected);
    ASSERT_EQ(provider.currentLocation().has_value(), GetParam().fix);
    if (GetParam().fix) {
        EXPECT_NEAR(provider.currentLocation()->coordinate().latitude, 24.7136, 1e-4);
        EXPECT_NEAR(provider.currentLocation()->coordinate().longitude, 46.6753, 1e-4);
    }
}

// A valid log, a log without a fix, unreadable content and a path that does not exist; only the
// first yields a position.
INSTANTIATE_TEST_SUITE_P(
    Logs, WebManagerNmeaTest,
    ::testing::Values(NmeaCase{"Fix", "riyadh.nmea", {"locationUpdated"}, true},
                      NmeaCase{"NoFix", "no-fix.nmea", {"locationNotAvailable"}, false},
                      NmeaCase{"Garbage", "garbage.nmea", {"locationNotAvailable"}, false},
                      NmeaCase{"Missing", "missing.nmea", {"locationNotAvailable"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A log at hand gives its fix in the turn of the event loop that brings the permission
// answer, ahead of work queued behind that answer (at launch: the window's first frame), and
// the status change still reaches the manager's delegate before the fix.
TEST_F(WebManagerTest, ALogFixComesInTheTurnOfThePermissionAnswer) {
    setInfo({{QStringLiteral("NMEASource"), QStringLiteral(KESTROVA_FIXTURES_DIR "/location/riyadh.nmea")}});
    WebManager provider;
    RecordingWebManagerDelegate delegate;
    provider.setDelegate(&delegate);
    provider.startUpdating();
    // Queued behind the permission request's answer.
    std::optional<QStringList> callsBeforeLaterWork;
    // If the fix came only after this queued work, the list captured here would still be empty.
    dispatchMain([&] { callsBeforeLaterWork = delegate.calls; });
    settle([&] { return callsBeforeLaterWork && !delegate.calls.isEmpty(); });
    ASSERT_TRUE(callsBeforeLaterWork);
    EXPECT_EQ(*callsBeforeLaterWork, QStringList{"locationUpdated"});
    EXPECT_EQ(delegate.calls, QStringList{"locationUpdated"});
    ASSERT_TRUE(provider.currentLocation());
    EXPECT_NEAR(provider.currentLocation()->coordinate().latitude, 24.7136, 1e-4);
}

// The NMEA path is checked again on each query: a missing file means no source and a Denied
// status, and creating the file, even an empty one, changes both at once.
TEST_F(WebManagerTest, MissingNmeaLogCountsAsNoSourceAtAll) {
    setInfo({{QStringLiteral("NMEASource"), dir.filePath(QStringLiteral("nowhere.nmea"))}});
    EXPECT_FALSE(LocationPlatform::hasPositionSource());
    EXPECT_EQ(LocationPlatform::authorizationStatus(), CLAuthorizationStatus::Denied);
    QFile file(dir.filePath(QStringLiteral("nowhere.nmea")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(LocationPlatform::hasPositionSource());
    EXPECT_EQ(LocationPlatform::authorizationStatus(), CLAuthorizationStatus::NotDetermined);
}

}  // namespace
}  // namespace kestrova::testing
