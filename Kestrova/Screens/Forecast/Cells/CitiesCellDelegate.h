#pragma once

#include <QList>
#include <QVariantMap>

namespace kestrova {

class CitiesTableViewCell;

// What the saved-cities strip tells the screen. Lists and cities are SavedCity dictionaries
// ("name", "lat", "lon"); a list carries the "Current Place" entry first.
class CitiesCellDelegate {
public:
    virtual ~CitiesCellDelegate() = default;
    virtual void citiesCellDidTapAdd(CitiesTableViewCell* cell) = 0;
    virtual void citiesCellDidChangeCities(CitiesTableViewCell* cell, const QList<QVariantMap>& cities) = 0;
    virtual void citiesCellDidSelectCurrentPlace(CitiesTableViewCell* cell) = 0;
    virtual void citiesCellDidSelectCity(CitiesTableViewCell* cell, const QVariantMap& city) = 0;
};

}  // namespace kestrova
