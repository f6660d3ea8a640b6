// The daily row's prototype ("DailyCell"): a translucent card with the day on the leading
// side, the condition image and text in the middle and the maximum and minimum on the
// trailing side, white text in the interface font.
#include "Platform/UI/Fonts.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Screens/Common/LayoutAnchors.h"
#include "Screens/Forecast/Cells/CellText.h"
#include "Screens/Forecast/Cells/DailyTableViewCell.h"

namespace kestrova {

// Builds the row in code: a card inset from the content view with the four outlets anchored inside
// it. The row therefore needs no layout code of its own. The returned cell has no parent, and
// awakeFromNib is not called here.
DailyTableViewCell* DailyTableViewCell::fromPrototype() {
    auto* cell = new DailyTableViewCell(TableViewCellStyle::Default, QStringLiteral("DailyCell"));
    cell->setBackgroundColor(Qt::transparent);
    auto* card = new View;
    card->setBackgroundColor(QColor::fromRgbF(0.08f, 0.18f, 0.29f, 0.72f));
    card->setCornerRadius(14);
    card->setBorderWidth(1);
    card->setBorderColor(QColor::fromRgbF(1, 1, 1, 0.14f));
    cell->contentView()->addSubview(card);
    // The card keeps 12 points from the sides and 4 from the top and bottom of the content view.
    card->setAnchors(makeAnchors(12, 12, 4, 4));

    auto* day = new Label;
    day->setFont(appFont(16));
    day->setTextColor(Qt::white);
    day->setTextAlignment(TextAlignment::Natural);
    // The day shrinks to 75% of its size before it truncates.
    day->setAdjustsFontSizeToFitWidth(true);
    day->setMinimumScaleFactor(0.75);
    card->addSubview(day);
    // Reading the offsets as leading, trailing, top, bottom and width, the columns never overlap.
    // The day takes 16 to 100 from the leading edge and the 32-point image 104 to 136. The
    // condition text runs from 146 to 100 before the trailing edge, and the 80-wide temperatures
    // end 16 from it.
    day->setAnchors(makeAnchors(16, std::nullopt, 0, 0, 84));
    cell->dayLbl = day;

    auto* image = new ImageView;
    image->setContentMode(ContentMode::ScaleAspectFit);
    card->addSubview(image);
    image->setAnchors(makeAnchors(104, std::nullopt, 14, std::nullopt, 32, 32));
    cell->weatherImageView = image;

    auto* text = new Label;
    text->setFont(appFont(14));
    text->setTextColor(QColor::fromRgbF(1, 1, 1, 0.82f));
    text->setTextAlignment(TextAlignment::Natural);
    text->setAdjustsFontSizeToFitWidth(true);
    text->setMinimumScaleFactor(0.7);
    card->addSubview(text);
    text->setAnchors(makeAnchors(146, 100, 0, 0));
    cell->weatherTextLbl = text;

    auto* temps = new Label;
    temps->setFont(appFont(16));
    temps->setTextColor(Qt::white);
    // Trailing alignment keeps the temperatures at the trailing edge in either layout direction.
    temps->setTextAlignment(trailingTextAlignment());
    card->addSubview(temps);
    temps->setAnchors(makeAnchors(std::nullopt, 16, 0, 0, 80));
    cell->weatherMaxMinTempLbl = temps;
    return cell;
}

}  // namespace kestrova
