/*
 * A cell whose content view is laid out to fill it; selection and highlight are plain flags.
 */
#include "Platform/UI/CollectionViewCell.h"

namespace kestrova {

CollectionViewCell::CollectionViewCell(QWidget* parent) : View(parent), content(new View(this)) {
    content->show();
    resize(50, 50);
}

// Empty unless a reuseIdentifier property has been set.
QString CollectionViewCell::reuseIdentifier() const { return property("reuseIdentifier").toString(); }

void CollectionViewCell::setSelected(bool on) { selected = on; }

void CollectionViewCell::setHighlighted(bool on) { highlighted = on; }

void CollectionViewCell::layoutSubviews() { content->setFrame(bounds()); }

}  // namespace kestrova
