#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

namespace kestrova {

// Extra parameters that travel with an ad request to the ad network.
class AdExtras {
public:
    QVariantMap additionalParameters;
};

// One request for a banner ad.
class AdRequest {
public:
    // Registers the extras on the request; a second registration replaces the first.
    void registerAdNetworkExtras(const AdExtras& extras);
    QList<AdExtras> networkExtras() const { return extras; }
    // The merged additional parameters of every registered extras object.
    QVariantMap additionalParameters() const;

private:
    QList<AdExtras> extras;
};

// The error of a failed ad load.
struct AdError {
    int code = 0;
    QString localizedDescription;
};

}  // namespace kestrova
