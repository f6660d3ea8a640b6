#pragma once

#include <QString>

#include "Platform/UI/StackView.h"
#include "Platform/UI/TableViewCell.h"

namespace kestrova {

class Label;

// Stands for an interface archive (a storyboard or nib) that would build a view from its
// stored form. The cards are built in code only: making one from an archive stops.
struct ArchiveCoder {};

// A new white label in the interface font at the size (the system font when that font is
// missing), shrinking to three quarters of it to fit its width.
Label* makeLabel(const QString& text, qreal size);

// The common card of the section rows: a dark translucent rounded card inset in the row,
// holding a vertical stack of the card's content.
class ForecastSectionCell : public TableViewCell {
    Q_OBJECT
public:
    explicit ForecastSectionCell(TableViewCellStyle style = TableViewCellStyle::Default,
                                 const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    // Not supported: stops with "Programmatic cell".
    [[noreturn]] explicit ForecastSectionCell(const ArchiveCoder& coder);

    View* card;
    StackView* stack;

protected:
    // Builds the card; subclasses that make fields first call it from their own initializer.
    struct Deferred {};
    ForecastSectionCell(Deferred, TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent);
    void buildCard();
};

}  // namespace kestrova
