// The "WeatherCell" prototype of the main storyboard: a card inset in the content view,
// the place name across its top, the large temperature with the minimum and maximum under
// it on the leading side, the animated icon's holder on the trailing side, then across the
// card the condition, the observation time and the feels-like line. The pill is the cell's own
// (awakeFromNib). Leading and trailing follow the interface direction.
#include "Platform/UI/Fonts.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Screens/Common/LayoutAnchors.h"
#include "Screens/Forecast/Cells/WeatherTableViewCell.h"

namespace kestrova {

namespace {

Label* makeLabel(View* card, qreal size, const QColor& color, const Anchors& anchors) {
    auto* label = new Label;
    label->setFont(appFont(size));
    label->setTextColor(color);
    label->setTextAlignment(TextAlignment::Natural);
    card->addSubview(label);
    label->setAnchors(anchors);
    return label;
}

}  // namespace

WeatherTableViewCell* WeatherTableViewCell::fromPrototype() {
    auto* cell = new WeatherTableViewCell(TableViewCellStyle::Default, QStringLiteral("WeatherCell"));
    auto* card = new View;
    cell->contentView()->addSubview(card);
    card->setAnchors(makeAnchors(12, 12, 8, 0));

    const QColor white(Qt::white);
    const QColor soft = QColor::fromRgbF(1, 1, 1, 0.86f);
    const QColor faint = QColor::fromRgbF(1, 1, 1, 0.74f);
    cell->locationNameLbl =
        makeLabel(card, 20, white, makeAnchors(16, 16, 10, std::nullopt, std::nullopt, 34));
    cell->tempLbl = makeLabel(card, 42, white, makeAnchors(20, std::nullopt, 44, std::nullopt, 190, 66));
    cell->tempMaxMinLbl =
        makeLabel(card, 16, soft, makeAnchors(20, std::nullopt, 110, std::nullopt, 190, 26));

    auto* holder = new ImageView;
    holder->setContentMode(ContentMode::ScaleAspectFit);
    card->addSubview(holder);
    holder->setAnchors(makeAnchors(std::nullopt, 18, 44, std::nullopt, 124, 104));
    cell->iconImageView = holder;

    // Under the temperature and the icon, across the card: condition, time, feels-like.
    Label* description = makeLabel(card, 18, white, makeAnchors(20, 20, 150, std::nullopt, std::nullopt, 30));
    description->setAdjustsFontSizeToFitWidth(true);
    description->setMinimumScaleFactor(0.7);
    cell->descriptionLbl = description;
    cell->dateLbl = makeLabel(card, 13, faint, makeAnchors(20, 20, 184, std::nullopt, std::nullopt, 22));
    cell->feelsTempLbl = makeLabel(card, 14, faint, makeAnchors(20, 20, 208, std::nullopt, std::nullopt, 24));
    return cell;
}

}  // namespace kestrova
