#pragma once

#include "Platform/UI/CollectionViewCell.h"

namespace kestrova {

// A leftover item cell: a label with the view tag 1 (its nib "CitiesCollectionViewCell2").
class CitiesCollectionViewCell2 : public CollectionViewCell {
    Q_OBJECT
public:
    static constexpr const char* nibName = "CitiesCollectionViewCell2";
    static constexpr int labelTag = 1;

    explicit CitiesCollectionViewCell2(QWidget* parent = nullptr);
    void awakeFromNib() override;
    // Registers the nib: the cell with its label (once; again changes nothing).
    static void registerNib();
};

}  // namespace kestrova
