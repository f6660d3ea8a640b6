/*
 * Keeps the process-wide location state in one static State: the registered managers, the test
 * overrides, and whether the permission question was asked and answered. authorizationStatus picks
 * the status in order: a fixed status first, then Denied when location is switched off or there is
 * no source, then the answer once asked, else NotDetermined. requestWhenInUse answers one
 * event-loop turn later, and notifyManagers then calls each live manager's
 * authorizationMayHaveChanged. createSource prefers a test factory, then a configured NMEA log
 * replayed in simulation mode, then Qt's default source.
 */
#include "Platform/Location/LocationPlatform.h"

#include <QFileInfo>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>
#include <QPointer>
#include <algorithm>
#include <optional>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Location/NmeaLogDevice.h"

namespace kestrova {

namespace {

// Twenty seconds without a first fix before a manager reports LocationUnknown.
constexpr int defaultFixTimeoutMs = 20000;

struct State {
    // Raw pointers; each manager adds itself in its constructor and removes itself in its
    // destructor.
    std::vector<CLLocationManager*> managers;
    LocationPlatform::SourceFactory factory;
    bool asked = false;
    // Set while an answer is queued, so a second request does not queue another one.
    bool askPending = false;
    CLAuthorizationStatus answer = CLAuthorizationStatus::AuthorizedWhenInUse;
    // Set by the settings (tests) or by a source that refused access; wins over the rest.
    std::optional<CLAuthorizationStatus> fixedStatus;
    int fixTimeoutMs = defaultFixTimeoutMs;
    std::optional<bool> headingAvailable;
    // Tells a pending answer apart from one of an earlier reset.
    quint64 generation = 0;
};

// A function-local static, built on first use.
State& state() {
    static State s;
    return s;
}

// Accepts a bool, a trimmed case-insensitive "1", "true" or "yes", or a nonzero integer; for
// example " Yes " is true, while "on" or any double is false.
bool isTrue(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Bool:
            return value.toBool();
        case QMetaType::QString: {
            const QString text = value.toString().trimmed().toLower();
            return text == u"1" || text == u"true" || text == u"yes";
        }
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return value.toLongLong() != 0;
        default:
            return false;
    }
}

QString nmeaSourcePath() { return Bundle::main().stringForInfoDictionaryKey(QStringLiteral("NMEASource")); }

}  // namespace

bool LocationPlatform::locationServicesEnabled() {
    const QString key = QStringLiteral("LocationDisabled");
    if (isTrue(Bundle::main().objectForInfoDictionaryKey(key))) return false;
    if (isTrue(UserDefaults::standard().object(key))) return false;
    return true;
}

bool LocationPlatform::hasPositionSource() {
    State& s = state();
    if (s.factory) {
        // A throwaway source under a local parent, gone when the parent leaves scope, so only the
        // factory's nullptr or non-null answer counts.
        QObject owner;
        return s.factory(&owner) != nullptr;
    }
    const QString nmea = nmeaSourcePath();
    // A configured path decides alone: an unreadable file means no source, even when system
    // sources exist.
    if (!nmea.isEmpty()) {
        const QFileInfo info(nmea);
        return info.isFile() && info.isReadable();
    }
    QStringList sources = QGeoPositionInfoSource::availableSources();
    // The nmea plugin only works with a log or device named to it, which is the case above.
    sources.removeAll(QStringLiteral("nmea"));
    return !sources.isEmpty();
}

QGeoPositionInfoSource* LocationPlatform::createSource(QObject* parent) {
    State& s = state();
    if (s.factory) return s.factory(parent);
    const QString nmea = nmeaSourcePath();
    if (!nmea.isEmpty()) {
        // The source reads its device until it finds a sentence, all in one go: the log reaches
        // it a bounded piece a turn, so that junk in it cannot hold the window.
        auto* log = new NmeaLogDevice(nmea);
        // Returning nullptr here makes startSource report LocationUnknown.
        if (!log->open(QIODevice::ReadOnly)) {
            delete log;
            return nullptr;
        }
        auto* source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode, parent);
        // Parented to the source, so the log goes when the source is deleted.
        log->setParent(source);
        source->setDevice(log);
        return source;
    }
    return QGeoPositionInfoSource::createDefaultSource(parent);
}

CLAuthorizationStatus LocationPlatform::authorizationStatus() {
    const State& s = state();
    if (s.fixedStatus) return *s.fixedStatus;
    // Each status read may build a probe source through hasPositionSource.
    if (!locationServicesEnabled() || !hasPositionSource()) return CLAuthorizationStatus::Denied;
    return s.asked ? s.answer : CLAuthorizationStatus::NotDetermined;
}

int LocationPlatform::fixTimeout() { return state().fixTimeoutMs; }

void LocationPlatform::requestWhenInUse() {
    State& s = state();
    // Only one ask at a time, and only while undetermined; a Denied or already answered status
    // makes this do nothing.
    if (s.askPending || authorizationStatus() != CLAuthorizationStatus::NotDetermined) return;
    s.askPending = true;
    const quint64 generation = s.generation;
    // The answer comes later, as a prompt's would.
    dispatchMain([generation] {
        State& st = state();
        // A reset since the request raised the generation, so this stale answer is dropped; the
        // reset already cleared askPending.
        if (st.generation != generation) return;
        st.askPending = false;
        st.asked = true;
        notifyManagers(true);
    });
}

void LocationPlatform::accessRefused() {
    // Sticky: only setAuthorizationStatusForTesting or resetForTesting change it again.
    state().fixedStatus = CLAuthorizationStatus::Denied;
    notifyManagers();
}

void LocationPlatform::notifyManagers(bool answerNow) {
    // Copied into QPointers first: a delegate called below may destroy a manager, whose destructor
    // erases it from the vector being walked.
    std::vector<QPointer<CLLocationManager>> managers;
    for (CLLocationManager* m : state().managers) managers.emplace_back(m);
    for (const QPointer<CLLocationManager>& m : managers)
        if (m) m->authorizationMayHaveChanged(answerNow);
}

void LocationPlatform::add(CLLocationManager* manager) { state().managers.push_back(manager); }

void LocationPlatform::remove(CLLocationManager* manager) {
    auto& list = state().managers;
    // Erase-remove drops every copy of the pointer; an unknown pointer changes nothing.
    list.erase(std::remove(list.begin(), list.end(), manager), list.end());
}

void LocationPlatform::setSourceFactoryForTesting(SourceFactory factory) {
    state().factory = std::move(factory);
}

// Read whenever asked is true, yet no manager is told of the change here.
void LocationPlatform::setUserAnswerForTesting(CLAuthorizationStatus answer) { state().answer = answer; }

void LocationPlatform::setAuthorizationStatusForTesting(CLAuthorizationStatus status) {
    state().fixedStatus = status;
    notifyManagers();
}

// Read by startSource when it arms the fix timer, so only sources started afterwards wait this
// long.
void LocationPlatform::setFixTimeoutForTesting(int milliseconds) { state().fixTimeoutMs = milliseconds; }

void LocationPlatform::setHeadingAvailableForTesting(std::optional<bool> available) {
    state().headingAvailable = available;
}

std::optional<bool> LocationPlatform::headingAvailableForTesting() { return state().headingAvailable; }

void LocationPlatform::deliverHeadingForTesting(const CLHeading& heading) {
    std::vector<QPointer<CLLocationManager>> managers;
    for (CLLocationManager* m : state().managers) managers.emplace_back(m);
    for (const QPointer<CLLocationManager>& m : managers)
        if (m) m->deliverHeading(heading);
}

void LocationPlatform::resetForTesting() {
    State& s = state();
    // Managers stay registered and are not told; their next status read sees the fresh state.
    s.headingAvailable.reset();
    s.factory = nullptr;
    s.asked = false;
    s.askPending = false;
    s.answer = CLAuthorizationStatus::AuthorizedWhenInUse;
    s.fixedStatus.reset();
    s.fixTimeoutMs = defaultFixTimeoutMs;
    ++s.generation;
}

}  // namespace kestrova
