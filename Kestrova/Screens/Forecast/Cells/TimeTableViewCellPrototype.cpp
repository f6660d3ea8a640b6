// The "TimeCell" prototype of the main storyboard: a light card inset in the content view
// (the items' black and brown read on it), the title in two lines at its top in a dark
// navy, and the strip across the card's whole width below it, scrolling sideways.
#include "Platform/UI/CollectionView.h"
#include "Platform/UI/Fonts.h"
#include "Platform/UI/Label.h"
#include "Screens/Common/LayoutAnchors.h"
#include "Screens/Forecast/Cells/TimeCollectionViewCell.h"
#include "Screens/Forecast/Cells/TimeTableViewCell.h"

namespace kestrova {

TimeTableViewCell* TimeTableViewCell::fromPrototype() {
    auto* cell = new TimeTableViewCell(TableViewCellStyle::Default, QStringLiteral("TimeCell"));
    auto* card = new View;
    card->setBackgroundColor(QColor::fromRgbF(0.84f, 0.87f, 0.93f, 0.96f));
    cell->contentView()->addSubview(card);
    card->setAnchors(makeAnchors(12, 12, 8, 0));

    auto* title = new Label;
    title->setFont(appFont(13));
    title->setTextColor(QColor::fromRgbF(0.08f, 0.18f, 0.29f));
    title->setTextAlignment(TextAlignment::Natural);
    title->setNumberOfLines(2);
    title->setLineBreakMode(LineBreakMode::TruncateTail);
    // A long Hijri line shrinks a little before the method line is cut.
    title->setAdjustsFontSizeToFitWidth(true);
    title->setMinimumScaleFactor(0.8);
    card->addSubview(title);
    title->setAnchors(makeAnchors(16, 16, 6, std::nullopt, std::nullopt, 60));
    cell->titleLabel = title;

    auto* strip = new CollectionView;
    strip->setBackgroundColor(Qt::transparent);
    strip->collectionViewLayout()->scrollDirection = ScrollDirection::Horizontal;
    strip->showsHorizontalScrollIndicator = false;
    strip->alwaysBounceHorizontal = true;
    strip->registerPrototype(QStringLiteral("Cell"), [] { return TimeCollectionViewCell::fromPrototype(); });
    card->addSubview(strip);
    strip->setAnchors(makeAnchors(0, 0, 68, 0));
    cell->collectionView = strip;
    return cell;
}

}  // namespace kestrova
