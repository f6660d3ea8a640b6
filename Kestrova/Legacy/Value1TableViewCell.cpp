/*
 * Lays out a table row by hand. The image sits at the leading edge, the text follows it and the
 * detail is at the trailing edge. All frames are worked out left to right and then mirrored for a
 * right-to-left interface.
 */
#include "Legacy/Value1TableViewCell.h"

#include <algorithm>

namespace kestrova {

namespace {
constexpr qreal margin = 15;
constexpr qreal gap = 10;
}  // namespace

Value1TableViewCell::Value1TableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent), image(new ImageView(contentView())) {
    image->show();
    textLabel();
    detailTextLabel();
}

void Value1TableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const QRectF b = bounds();
    const bool rtl = effectiveUserInterfaceLayoutDirection() == LayoutDirection::RightToLeft;
    const bool hasImage = !image->image().isNull();
    // The image is square, 3 pixels short of the row at top and bottom. With no image it takes no
    // width.
    const qreal side = hasImage ? std::max<qreal>(0, b.height() - 6) : 0;
    Label* text = textLabel();
    Label* detail = detailTextLabel();
    const bool hasDetail = !detail->text().isEmpty();
    // The detail takes what it needs, up to 40 % of the row; the text the rest.
    const qreal inner = std::max<qreal>(0, b.width() - 2 * margin - (hasImage ? side + gap : 0));
    // Continuing the example, a 60-wide detail stays 60 (the cap is 96.8), and the text gets
    // 242-70 = 172.
    const qreal detailWidth = hasDetail ? std::min(detail->intrinsicContentSize().width(), inner * 0.4) : 0;
    const qreal textWidth = std::max<qreal>(0, inner - (hasDetail ? detailWidth + gap : 0));
    // Lay out left to right, then mirror when the interface runs right to left.
    QRectF imageFrame(margin, (b.height() - side) / 2, side, side);
    QRectF textFrame(margin + (hasImage ? side + gap : 0), 0, textWidth, b.height());
    // Detail is at x 320-15-60 = 245; text starts at 15+48 = 63.
    QRectF detailFrame(b.width() - margin - detailWidth, 0, detailWidth, b.height());
    // Mirroring keeps the distance to the opposite edge. The detail at 245..305 becomes 15..75.
    auto mirrored = [&](const QRectF& r) { return QRectF(b.width() - r.right(), r.y(), r.width(), r.height()); };
    if (rtl) {
        imageFrame = mirrored(imageFrame);
        textFrame = mirrored(textFrame);
        detailFrame = mirrored(detailFrame);
    }
    image->setFrame(imageFrame);
    text->setFrame(textFrame);
    detail->setFrame(detailFrame);
    // The detail text hugs the outer edge on either side.
    detail->setTextAlignment(rtl ? TextAlignment::Left : TextAlignment::Right);
}

}  // namespace kestrova
