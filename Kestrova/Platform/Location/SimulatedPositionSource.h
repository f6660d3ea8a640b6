#pragma once

#include <QGeoPositionInfoSource>
#include <QList>

namespace kestrova {

// A position source that acts out one behaviour, for tests and demonstrations that must not
// depend on hardware: deliver a list of fixes (all in one turn of the event loop), fail,
// never answer, or refuse access.
class SimulatedPositionSource : public QGeoPositionInfoSource {
    Q_OBJECT
public:
    enum class Behaviour { Deliver, Fail, NeverAnswer, Deny };

    SimulatedPositionSource(Behaviour behaviour, QList<QGeoPositionInfo> fixes, QObject* parent = nullptr);

    QGeoPositionInfo lastKnownPosition(bool fromSatellitePositioningMethodsOnly = false) const override;
    PositioningMethods supportedPositioningMethods() const override { return AllPositioningMethods; }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return lastError; }
    void startUpdates() override;
    void stopUpdates() override;
    void requestUpdate(int timeout = 0) override;

    bool isRunning() const { return running; }
    int startCount() const { return starts; }

private:
    void act();

    Behaviour behaviour;
    QList<QGeoPositionInfo> fixes;
    Error lastError = NoError;
    bool running = false;
    int starts = 0;
    QGeoPositionInfo last;
};

}  // namespace kestrova
