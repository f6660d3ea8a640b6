/*
 * Builds one item of the cities strip. fromPrototype puts a translucent rounded pill in the
 * content view with a centred two-line name label inside it. The label shrinks to 70% before it
 * truncates at the tail. layoutSubviews sizes the pill and the label from the item's bounds each
 * pass.
 */
#include "Screens/Forecast/Cells/CityCollectionViewCell.h"

#include "Platform/UI/Fonts.h"

namespace kestrova {

namespace {
// The pill sits inside the item, so neighbouring items keep a gap between them.
constexpr qreal pillInset = 4;
}  // namespace

CityCollectionViewCell::CityCollectionViewCell(QWidget* parent) : CollectionViewCell(parent) {}

CityCollectionViewCell* CityCollectionViewCell::fromPrototype() {
    auto* cell = new CityCollectionViewCell;
    auto* background = new View;
    background->setBackgroundColor(QColor(255, 255, 255, 26));
    background->setBorderWidth(1);
    background->setBorderColor(QColor(255, 255, 255, 60));
    background->setCornerRadius(14);
    cell->contentView()->addSubview(background);
    cell->pill = background;

    auto* name = new Label;
    name->setFont(appFont(15));
    name->setTextColor(Qt::white);
    name->setTextAlignment(TextAlignment::Center);
    name->setNumberOfLines(2);
    name->setLineBreakMode(LineBreakMode::TruncateTail);
    name->setAdjustsFontSizeToFitWidth(true);
    name->setMinimumScaleFactor(0.7);
    background->addSubview(name);
    cell->cityName = name;
    return cell;
}

void CityCollectionViewCell::layoutSubviews() {
    CollectionViewCell::layoutSubviews();
    if (!pill) return;
    // An item 167.5 by 60 gives a pill 159.5 by 52 at (4, 4).
    const QRectF frame = bounds().adjusted(pillInset, pillInset, -pillInset, -pillInset);
    pill->setFrame(frame);
    // The label is a subview of the pill, so its frame is in the pill's coordinates: 8 in from
    // each side and 2 from top and bottom, 143.5 by 48 in that example.
    if (cityName) cityName->setFrame(QRectF(QPointF(), frame.size()).adjusted(8, 2, -8, -2));
}

}  // namespace kestrova
