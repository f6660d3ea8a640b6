// The strip's item prototype "Cell": the time at the top, the icon, then the name or the
// temperature (or a weather text of two lines in its place), and the minimum and maximum
// at the foot, all centred in the item.
#include "Platform/UI/Fonts.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Screens/Common/LayoutAnchors.h"
#include "Screens/Forecast/Cells/TimeCollectionViewCell.h"

namespace kestrova {

namespace {

Label* makeLabel(View* content, qreal size, const Anchors& anchors) {
    auto* label = new Label;
    label->setFont(appFont(size));
    label->setTextColor(Qt::black);
    label->setTextAlignment(TextAlignment::Center);
    content->addSubview(label);
    label->setAnchors(anchors);
    return label;
}

}  // namespace

TimeCollectionViewCell* TimeCollectionViewCell::fromPrototype() {
    auto* item = new TimeCollectionViewCell;
    View* content = item->contentView();
    item->timeLbl = makeLabel(content, 11, makeAnchors(2, 2, 2, std::nullopt, std::nullopt, 22));

    auto* image = new ImageView;
    image->setContentMode(ContentMode::ScaleAspectFit);
    content->addSubview(image);
    Anchors icon = makeAnchors(std::nullopt, std::nullopt, 27, std::nullopt, 32, 32);
    icon.centerX = 0;
    image->setAnchors(icon);
    item->imageView = image;

    item->textLbl = makeLabel(content, 13, makeAnchors(1, 1, 62, std::nullopt, std::nullopt, 24));
    item->weatherTextLbl = makeLabel(content, 12, makeAnchors(2, 2, 60, std::nullopt, std::nullopt, 34));
    Label* range = makeLabel(content, 11, makeAnchors(2, 2, 88, std::nullopt, std::nullopt, 20));
    range->setTextColor(QColor::fromRgbF(0.25f, 0.3f, 0.38f));
    item->additionalText = range;
    return item;
}

}  // namespace kestrova
