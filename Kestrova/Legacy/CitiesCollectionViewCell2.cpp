/*
 * Registers a factory for the legacy item cell under its nib name. The factory builds a 120 by 50
 * cell whose label is found later by its tag, not by a pointer.
 */
#include "Legacy/CitiesCollectionViewCell2.h"

#include "Platform/UI/Label.h"
#include "Platform/UI/Nib.h"

namespace kestrova {

CitiesCollectionViewCell2::CitiesCollectionViewCell2(QWidget* parent) : CollectionViewCell(parent) {}

void CitiesCollectionViewCell2::awakeFromNib() { CollectionViewCell::awakeFromNib(); }

void CitiesCollectionViewCell2::registerNib() {
    const QString name = QString::fromLatin1(nibName);
    // Checking by name first keeps a second call from replacing the factory.
    if (Nib::hasView(name)) return;
    Nib::registerView(name, [] {
        auto* cell = new CitiesCollectionViewCell2;
        cell->resize(120, 50);
        auto* label = new Label(cell->contentView());
        label->setTag(labelTag);
        label->setTextAlignment(TextAlignment::Center);
        label->setTextColor(Qt::white);
        // Pinned with 4-pixel insets on every side, so the label follows the cell's size.
        label->pinToSuperview(4, 4, 4, 4);
        label->show();
        return cell;
    });
}

}  // namespace kestrova
