#pragma once

#include "Platform/UI/ImageView.h"
#include "Platform/UI/TableViewCell.h"

namespace kestrova {

// A row with an image and a text at the leading side and a detail text at the trailing
// side (the mirror image in a right-to-left interface), as the legacy tables show them.
class Value1TableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit Value1TableViewCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);

    ImageView* imageView() const { return image; }
    void layoutSubviews() override;

private:
    ImageView* image;
};

}  // namespace kestrova
