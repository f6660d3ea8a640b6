#pragma once

#include <QPointer>

#include "Platform/UI/CollectionViewCell.h"
#include "Platform/UI/Label.h"

namespace kestrova {

// One place of the cities strip: its name on a rounded pill.
class CityCollectionViewCell : public CollectionViewCell {
    Q_OBJECT
public:
    explicit CityCollectionViewCell(QWidget* parent = nullptr);
    // The item as the strip's prototype "Cell" lays it out, its outlet connected.
    static CityCollectionViewCell* fromPrototype();

    QPointer<Label> cityName;

    void layoutSubviews() override;

private:
    QPointer<View> pill;
};

}  // namespace kestrova
