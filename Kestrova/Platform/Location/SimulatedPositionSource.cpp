/*
 * Stands in for a position source by acting out one fixed behaviour. Each act, queued to a later
 * turn of the event loop, either emits every stored fix in order and keeps the last, reports an
 * unknown-source or access error, or does nothing. startUpdates counts its calls and acts only if
 * running is still set when that turn comes.
 */
#include "Platform/Location/SimulatedPositionSource.h"

#include <QTimer>

namespace kestrova {

SimulatedPositionSource::SimulatedPositionSource(Behaviour b, QList<QGeoPositionInfo> list, QObject* parent)
    : QGeoPositionInfoSource(parent), behaviour(b), fixes(std::move(list)) {}

QGeoPositionInfo SimulatedPositionSource::lastKnownPosition(bool fromSatellitePositioningMethodsOnly) const {
    Q_UNUSED(fromSatellitePositioningMethodsOnly);
    return last;
}

void SimulatedPositionSource::startUpdates() {
    running = true;
    ++starts;
    // A stopUpdates that comes before this turn cancels the act.
    QTimer::singleShot(0, this, [this] {
        if (running) act();
    });
}

void SimulatedPositionSource::stopUpdates() { running = false; }

void SimulatedPositionSource::requestUpdate(int timeout) {
    Q_UNUSED(timeout);
    // Acts whether or not updates are running, and the timeout is never applied.
    QTimer::singleShot(0, this, [this] { act(); });
}

void SimulatedPositionSource::act() {
    switch (behaviour) {
        case Behaviour::Deliver:
            for (const QGeoPositionInfo& fix : fixes) {
                last = fix;
                emit positionUpdated(fix);
            }
            break;
        case Behaviour::Fail:
            lastError = UnknownSourceError;
            emit errorOccurred(lastError);
            break;
        case Behaviour::Deny:
            lastError = AccessError;
            emit errorOccurred(lastError);
            break;
        case Behaviour::NeverAnswer:
            break;
    }
}

}  // namespace kestrova
