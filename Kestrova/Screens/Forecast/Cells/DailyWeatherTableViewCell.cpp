/*
 * Lays out a detail card with an optional section title, an optional main block and up to four
 * items in two rows of two, each item an icon, a value and a caption. fromNib makes the views,
 * configure copies the presenter into them and hides whatever has no data, and layoutSubviews and
 * sizeThatFits stack only the visible parts with a gap between them, so frames and height agree.
 * Every item of a card shares one value size and one caption size, chosen by measuring all visible
 * item texts and kept in a process-wide cache per width, font and texts. Blocks and rows are found
 * through the outlets' superviews, so the nesting built in fromNib is a rule the other methods
 * rely on.
 */
#include "Screens/Forecast/Cells/DailyWeatherTableViewCell.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "Platform/UI/Fonts.h"
#include "Platform/UI/Image.h"
#include "Screens/Common/DisplayHelpers.h"
#include "Screens/Common/IconNames.h"
#include "Screens/Forecast/Cells/CellText.h"

namespace kestrova {

namespace {

constexpr qreal cardInsetX = 12;
constexpr qreal cardInsetY = 6;
constexpr qreal padding = 14;
constexpr qreal partGap = 10;
constexpr qreal titleHeight = 24;
constexpr qreal mainHeight = 58;
constexpr qreal mainIconSize = 46;
constexpr qreal minimumRowHeight = 56;
constexpr qreal itemGap = 10;
constexpr qreal itemIconSize = 24;
constexpr qreal itemMargin = 8;
constexpr qreal itemPadding = 7;
constexpr qreal valueHeight = 20;
// Every item of a card shows its value and caption at one size, the largest at which all
// of them fit: values on one line, captions on at most two.
constexpr qreal valueSizes[] = {15, 14, 13, 12, 11};
constexpr qreal captionSizes[] = {12, 11, 10};

qreal itemTextWidth(qreal cardWidth) {
    // This formula must agree with layoutItem's text width. A 351-wide card gives items (351 - 28
    // - 10) / 2 = 156.5 wide and text 156.5 - 38 - 8 = 110.5 wide.
    const qreal itemWidth = (cardWidth - 2 * 14 - itemGap) / 2;
    return itemWidth - (itemMargin + itemIconSize + 6) - itemMargin;
}

// Measured as the labels lay their texts out, so what fits here is what they show.
bool fitsIn(const QFont& font, const QString& text, qreal width, int lines) {
    bool cut = false;
    const QSizeF size = Label::measure(text, font, width, lines,
                                       lines == 1 ? LineBreakMode::TruncateTail : LineBreakMode::WordWrap, &cut);
    // A text fits when the measure reports no cut and its width overshoots by at most half a
    // point, which absorbs rounding.
    return !cut && size.width() <= width + 0.5;
}

qreal heightIn(const QFont& font, const QString& text, qreal width, int lines) {
    return Label::measure(text, font, width, lines, lines == 1 ? LineBreakMode::TruncateTail : LineBreakMode::WordWrap)
        .height();
}

// Frames are never mirrored by the views themselves: a right-to-left interface puts the
// leading edge at the right, so x runs from there.
QRectF leading(const QRectF& rect, qreal containerWidth, bool rightToLeft) {
    if (!rightToLeft) return rect;
    return QRectF(containerWidth - rect.right(), rect.y(), rect.width(), rect.height());
}

// These labels shrink down to 60%. fromNib turns shrinking off for item values and captions, whose
// size comes from the shared metrics instead.
Label* makeLabel(View* parent, qreal size, const QColor& color) {
    auto* label = new Label;
    label->setFont(appFont(size));
    label->setTextColor(color);
    label->setTextAlignment(TextAlignment::Natural);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.6);
    parent->addSubview(label);
    return label;
}

ImageView* makeIcon(View* parent) {
    auto* icon = new ImageView;
    icon->setContentMode(ContentMode::ScaleAspectFit);
    parent->addSubview(icon);
    return icon;
}

// An image asset by its name; the on-device source's symbol names find the same pictures.
// A sheet shows a dozen of them each time it opens.
Image iconImage(const QString& name) { return sharedNamedImage(iconCodeForName(name)); }

bool shown(const View* view) { return view && !view->isHidden(); }

}  // namespace

DailyWeatherTableViewCell::DailyWeatherTableViewCell(QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, QString(), parent) {}

// Builds the tree: card, then main block (icon, title, unit, more info), then one row view per
// pair of items, then one container per item holding its icon, value and caption. mainContainer,
// itemContainer and rowView all depend on this nesting.
DailyWeatherTableViewCell* DailyWeatherTableViewCell::fromNib() {
    auto* cell = new DailyWeatherTableViewCell;
    cell->setReuseIdentifier(QStringLiteral("DailyWeatherTableViewCell"));
    auto* card = new View;
    card->setBackgroundColor(QColor(255, 255, 255, 30));
    cell->contentView()->addSubview(card);
    cell->mainView = card;
    cell->sectionTitleLabel = makeLabel(card, 16, Qt::white);

    auto* main = new View;
    card->addSubview(main);
    cell->titleIcon = makeIcon(main);
    cell->titleLabel = makeLabel(main, 24, Qt::white);
    cell->titleUnitLabel = makeLabel(main, 14, Qt::white);
    cell->titleUnitLabel->setHidden(true);
    cell->titleMoreInfoLabel = makeLabel(main, 13, QColor(255, 255, 255, 200));

    // Pointers to the outlets let one loop fill all four items.
    QPointer<ImageView>* icons[] = {&cell->subtitleIcon1, &cell->subtitleIcon2, &cell->subtitleIcon3,
                                    &cell->subtitleIcon4};
    QPointer<Label>* values[] = {&cell->subtitleLabelA1, &cell->subtitleLabelA2, &cell->subtitleLabelA3,
                                 &cell->subtitleLabelA4};
    QPointer<Label>* captions[] = {&cell->subtitleLabelB1, &cell->subtitleLabelB2, &cell->subtitleLabelB3,
                                   &cell->subtitleLabelB4};
    View* row = nullptr;
    for (int i = 0; i < 4; ++i) {
        // A new row view starts at items 0 and 2, so items 0 and 1 share row 0 and items 2 and 3
        // share row 1.
        if (i % 2 == 0) {
            row = new View;
            card->addSubview(row);
        }
        auto* container = new View;
        container->setBackgroundColor(QColor(255, 255, 255, 16));
        container->setCornerRadius(12);
        row->addSubview(container);
        *icons[i] = makeIcon(container);
        *values[i] = makeLabel(container, 15, Qt::white);
        *captions[i] = makeLabel(container, 12, QColor(255, 255, 255, 190));
        (*values[i])->setAdjustsFontSizeToFitWidth(false);
        (*captions[i])->setAdjustsFontSizeToFitWidth(false);
        (*captions[i])->setNumberOfLines(2);
        (*captions[i])->setLineBreakMode(LineBreakMode::WordWrap);
    }
    return cell;
}

void DailyWeatherTableViewCell::awakeFromNib() {
    TableViewCell::awakeFromNib();
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(TableViewCellSelectionStyle::None);
    if (mainView) {
        mainView->setBorderWidth(1);
        mainView->setBorderColor(QColor(255, 255, 255, 46));
        // Clipping keeps the items inside the card's rounded corners.
        mainView->setClipsToBounds(true);
    }
    // Every label of the nib is made in the interface font already (appFont), which is
    // what applyAppFont would give them; asking the font database again for each of them
    // would cost more than the rest of the cell.
    if (mainView) mainView->setCornerRadius(10);
}

View* DailyWeatherTableViewCell::mainContainer() const {
    // Returns null when the title icon outlet is gone.
    return titleIcon ? titleIcon->superview() : nullptr;
}

View* DailyWeatherTableViewCell::itemContainer(int index) const {
    const QPointer<ImageView> icons[] = {subtitleIcon1, subtitleIcon2, subtitleIcon3, subtitleIcon4};
    // An index outside 0...3, or a destroyed icon, gives null.
    return index >= 0 && index < 4 && icons[index] ? icons[index]->superview() : nullptr;
}

View* DailyWeatherTableViewCell::rowView(int row) const {
    View* first = itemContainer(row * 2);
    // Row 0 is item 0's superview and row 1 is item 2's.
    return first ? first->superview() : nullptr;
}

void DailyWeatherTableViewCell::configure() {
    // The lists are rebuilt from the outlets on every call, and a destroyed outlet becomes a null
    // entry that the loop below skips.
    detailsIconImageViews = QList<ImageView*>{subtitleIcon1, subtitleIcon2, subtitleIcon3, subtitleIcon4};
    detailsTitles = QList<Label*>{subtitleLabelA1, subtitleLabelA2, subtitleLabelA3, subtitleLabelA4};
    detailsSubTitles = QList<Label*>{subtitleLabelB1, subtitleLabelB2, subtitleLabelB3, subtitleLabelB4};

    if (sectionTitleLabel) {
        if (presenter && presenter->sectionTitle) {
            sectionTitleLabel->setText(*presenter->sectionTitle);
            sectionTitleLabel->setHidden(false);
        } else {
            sectionTitleLabel->setText(QString());
            sectionTitleLabel->setHidden(true);
        }
    }

    if (View* main = mainContainer()) {
        // No presenter, or no main info, hides the whole main block.
        if (!presenter || !presenter->mainInfo) {
            main->setHidden(true);
        } else {
            main->setHidden(false);
            const DailyWeatherSubCellPresenter& info = *presenter->mainInfo;
            if (titleLabel) {
                if (info.title) {
                    // The unit joins the title with a space, so "18" and "km/h" read "18 km/h".
                    // The separate unit label always stays hidden.
                    titleLabel->setText(info.titleUnit ? *info.title + QLatin1Char(' ') + *info.titleUnit
                                                       : *info.title);
                    titleLabel->setHidden(false);
                } else {
                    titleLabel->setHidden(true);
                }
            }
            if (titleUnitLabel) titleUnitLabel->setHidden(true);
            if (titleMoreInfoLabel) {
                titleMoreInfoLabel->setText(info.subTitle.value_or(QString()));
                titleMoreInfoLabel->setHidden(!info.subTitle);
            }
            if (titleIcon) {
                titleIcon->setImage(info.icon ? iconImage(*info.icon) : Image());
                titleIcon->setHidden(!info.icon);
            }
        }
    }

    if (!presenter || !presenter->detailsInfo) {
        for (int row = 0; row < 2; ++row)
            if (View* v = rowView(row)) v->setHidden(true);
    } else {
        for (int row = 0; row < 2; ++row)
            if (View* v = rowView(row)) v->setHidden(false);
        // All containers are hidden first, so items left over from a reused card, or items past
        // the presenter's list, do not show.
        for (int i = 0; i < 4; ++i)
            if (View* container = itemContainer(i)) container->setHidden(true);
        const QList<DailyWeatherSubCellPresenter>& items = *presenter->detailsInfo;
        // At most four items are read; any more are ignored.
        for (int i = 0; i < std::min<qsizetype>(items.size(), 4); ++i) {
            const DailyWeatherSubCellPresenter& info = items[i];
            if (ImageView* icon = (*detailsIconImageViews)[i]) {
                icon->setImage(info.icon ? iconImage(*info.icon) : Image());
                icon->setHidden(!info.icon);
            }
            if (Label* value = (*detailsTitles)[i]) {
                value->setText(info.title.value_or(QString()));
                value->setHidden(!info.title);
            }
            // Only an item with a title shows its container. An item with just an icon or caption
            // stays hidden.
            if (info.title) {
                if (View* container = itemContainer(i)) container->setHidden(false);
                if (View* v = rowView(i / 2)) v->setHidden(false);
            }
            if (Label* caption = (*detailsSubTitles)[i]) {
                caption->setText(info.subTitle.value_or(QString()));
                caption->setHidden(!info.subTitle);
            }
        }
    }
    // Visibility changes move every part below them, so a fresh layout is requested.
    setNeedsLayout();
}

DailyWeatherTableViewCell::ItemMetrics DailyWeatherTableViewCell::itemMetrics(qreal cardWidth) const {
    const QPointer<Label> values[] = {subtitleLabelA1, subtitleLabelA2, subtitleLabelA3, subtitleLabelA4};
    const QPointer<Label> captions[] = {subtitleLabelB1, subtitleLabelB2, subtitleLabelB3, subtitleLabelB4};
    QStringList valueTexts, captionTexts;
    for (int i = 0; i < 4; ++i) {
        // Only texts of visible items, and of their visible labels, take part in measuring, so
        // hidden items never shrink the shared sizes.
        if (!shown(itemContainer(i))) continue;
        if (shown(values[i])) valueTexts.append(values[i]->text());
        if (shown(captions[i])) captionTexts.append(captions[i]->text());
    }
    return itemMetricsFor(cardWidth, valueTexts, captionTexts);
}

QHash<QString, DailyWeatherTableViewCell::ItemMetrics>& DailyWeatherTableViewCell::keptItemMetrics() {
    // One cache for all cells, held in a function-local static.
    static QHash<QString, ItemMetrics> known;  // main thread only
    return known;
}

// Empties the shared cache.
void DailyWeatherTableViewCell::forgetItemMetricsForTesting() { keptItemMetrics().clear(); }

DailyWeatherTableViewCell::ItemMetrics DailyWeatherTableViewCell::itemMetricsFor(qreal cardWidth,
                                                                                 const QStringList& valueTexts,
                                                                                 const QStringList& captionTexts) {
    // Measuring every size and line count takes most of a card's layout, and the table asks
    // for it on each height query and layout pass: the result is kept per card width, font
    // and texts, shared by every card (the day sheet's cards come back each time it opens).
    const QFont base = appFont(valueSizes[0]);
    // The key joins width (12 significant digits), font families and weight with 0x1f. Each text
    // list opens with 0x1d and each text with 0x1e, so ["a","b"] and ["ab"] differ, and so does a
    // text moving from values to captions.
    QString key = QString::number(cardWidth, 'g', 12) + QChar(0x1f) + base.families().join(QChar(0x1f)) +
                  QChar(0x1f) + QString::number(base.weight());
    for (const QStringList* texts : {&valueTexts, &captionTexts}) {
        key += QChar(0x1d);
        for (const QString& t : *texts) key += QChar(0x1e) + t;
    }
    QHash<QString, ItemMetrics>& known = keptItemMetrics();
    if (const auto found = known.constFind(key); found != known.constEnd()) return *found;
    const ItemMetrics metrics = measureItems(cardWidth, valueTexts, captionTexts);
    // When the cache reaches 256 entries it is emptied entirely before the new entry goes in.
    if (known.size() >= 256) known.clear();  // a few cards of a few days; never grows unbounded
    known.insert(key, metrics);
    return metrics;
}

DailyWeatherTableViewCell::ItemMetrics DailyWeatherTableViewCell::measureItems(qreal cardWidth,
                                                                               const QStringList& valueTexts,
                                                                               const QStringList& captionTexts) {
    const qreal width = itemTextWidth(cardWidth);
    // The largest size at which every text fits in so many lines; the fewest lines first.
    // A text that fits no size in its usual lines ("Min 13° Max 27°", "Coarse particulate
    // matter" in a narrow item) takes one line more rather than being cut.
    const auto choose = [&](const auto& sizes, const QStringList& texts, int usualLines, qreal& size,
                            int& lines) {
        // Sizes are tried largest first at the usual line count, then all again with one line
        // more: captions try 12, 11, 10 on two lines, then on three. An empty text list fits at
        // once, giving the largest size at the usual lines.
        for (int n = usualLines; n <= usualLines + 1; ++n)
            for (qreal candidate : sizes) {
                const QFont font = appFont(candidate);
                if (std::all_of(texts.begin(), texts.end(),
                                [&](const QString& t) { return fitsIn(font, t, width, n); })) {
                    size = candidate;
                    lines = n;
                    return;
                }
            }
        // If nothing fits, the smallest size with one extra line is used anyway.
        size = sizes[std::size(sizes) - 1];
        lines = usualLines + 1;
    };
    ItemMetrics metrics;
    choose(valueSizes, valueTexts, 1, metrics.valueSize, metrics.valueLines);
    choose(captionSizes, captionTexts, 2, metrics.captionSize, metrics.captionLines);
    const QFont valueFont = appFont(metrics.valueSize);
    const QFont captionFont = appFont(metrics.captionSize);
    // Values are at least 20 high. Caption height is the tallest visible caption rounded up.
    metrics.valueHeight = valueHeight;
    for (const QString& text : valueTexts)
        metrics.valueHeight = std::max(metrics.valueHeight, valueBlockHeight(valueFont, text, width, metrics));
    for (const QString& text : captionTexts)
        metrics.captionHeight =
            std::max(metrics.captionHeight, std::ceil(heightIn(captionFont, text, width, metrics.captionLines)));
    // A value 20 high and captions 30 high give 20 + 30 + 14 = 64; anything under 56 is raised to
    // 56.
    metrics.rowHeight =
        std::max(minimumRowHeight, std::ceil(metrics.valueHeight + metrics.captionHeight + 2 * itemPadding));
    return metrics;
}

// A value that fits one line keeps the usual one-line box; a longer one the lines it takes.
qreal DailyWeatherTableViewCell::valueBlockHeight(const QFont& font, const QString& text, qreal width,
                                                  const ItemMetrics& metrics) {
    // On one-line metrics, or when this value fits one line, the box is the fixed 20. Otherwise it
    // is the height the wrapped value measures, never less than 20.
    if (metrics.valueLines == 1 || fitsIn(font, text, width, 1)) return valueHeight;
    return std::max(valueHeight, std::ceil(heightIn(font, text, width, metrics.valueLines)));
}

void DailyWeatherTableViewCell::layoutItem(int index, qreal width, const ItemMetrics& metrics) {
    const bool rtl = effectiveUserInterfaceLayoutDirection() == LayoutDirection::RightToLeft;
    const QPointer<ImageView> icons[] = {subtitleIcon1, subtitleIcon2, subtitleIcon3, subtitleIcon4};
    const QPointer<Label> values[] = {subtitleLabelA1, subtitleLabelA2, subtitleLabelA3, subtitleLabelA4};
    const QPointer<Label> captions[] = {subtitleLabelB1, subtitleLabelB2, subtitleLabelB3, subtitleLabelB4};
    const qreal textX = itemMargin + itemIconSize + 6;
    const qreal textWidth = width - textX - itemMargin;
    const qreal height = metrics.rowHeight;
    // The icon is centred vertically: a 56-point row puts it at y 16.
    if (icons[index])
        icons[index]->setFrame(
            leading(QRectF(itemMargin, (height - itemIconSize) / 2, itemIconSize, itemIconSize), width, rtl));
    const QFont valueFont = appFont(metrics.valueSize);
    const QFont captionFont = appFont(metrics.captionSize);
    // Value and caption as one block in the middle of the item.
    qreal valueBox = 0;
    if (Label* value = values[index]) {
        // Fonts are reassigned only when they differ from the chosen ones.
        if (value->font() != valueFont) value->setFont(valueFont);
        value->setNumberOfLines(metrics.valueLines);
        value->setLineBreakMode(metrics.valueLines == 1 ? LineBreakMode::TruncateTail : LineBreakMode::WordWrap);
        valueBox = valueBlockHeight(valueFont, value->text(), textWidth, metrics);
    }
    qreal captionBox = 0;
    if (Label* caption = captions[index]) {
        if (caption->font() != captionFont) caption->setFont(captionFont);
        caption->setNumberOfLines(metrics.captionLines);
        // A hidden caption takes no height. A shown one is capped at the shared caption height.
        if (shown(caption))
            captionBox = std::min(metrics.captionHeight,
                                  std::ceil(heightIn(captionFont, caption->text(), textWidth, metrics.captionLines)));
    }
    // Value and caption are centred together: with a row of 56, a value of 20 and a caption of 28,
    // top is 4. The top is never negative.
    const qreal top = std::max<qreal>(0, (height - valueBox - captionBox) / 2);
    if (values[index]) values[index]->setFrame(leading(QRectF(textX, top, textWidth, valueBox), width, rtl));
    if (captions[index])
        captions[index]->setFrame(leading(QRectF(textX, top + valueBox, textWidth, captionBox), width, rtl));
}

void DailyWeatherTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    if (!mainView) return;
    const bool rtl = effectiveUserInterfaceLayoutDirection() == LayoutDirection::RightToLeft;
    const QRectF cardFrame = bounds().adjusted(cardInsetX, cardInsetY, -cardInsetX, -cardInsetY);
    mainView->setFrame(cardFrame);
    const qreal width = cardFrame.width() - 2 * padding;
    // next returns the current y and moves it down by the part's height plus the 10-point gap:
    // title at 14, main block at 48, first row at 116.
    qreal y = padding;
    auto next = [&](qreal height) {
        const qreal top = y;
        y += height + partGap;
        return top;
    };
    if (shown(sectionTitleLabel))
        sectionTitleLabel->setFrame(QRectF(padding, next(titleHeight), width, titleHeight));
    if (View* main = mainContainer(); shown(main)) {
        main->setFrame(QRectF(padding, next(mainHeight), width, mainHeight));
        const qreal textX = mainIconSize + 12;
        if (titleIcon)
            titleIcon->setFrame(
                leading(QRectF(0, (mainHeight - mainIconSize) / 2, mainIconSize, mainIconSize), width, rtl));
        // Without a line of more information the value sits in the middle of the block.
        const bool moreInfo = shown(titleMoreInfoLabel);
        if (titleLabel)
            titleLabel->setFrame(
                leading(QRectF(textX, moreInfo ? 2 : (mainHeight - 32) / 2, width - textX, 32), width, rtl));
        // The unit is shown inside the title text, so its label gets an empty frame.
        if (titleUnitLabel) titleUnitLabel->setFrame(QRectF());
        if (titleMoreInfoLabel)
            titleMoreInfoLabel->setFrame(leading(QRectF(textX, 34, width - textX, 20), width, rtl));
    }
    // The card width is passed here, as in sizeThatFits, so both calls hit the same cache entry.
    const ItemMetrics metrics = itemMetrics(cardFrame.width());
    const qreal itemWidth = (width - itemGap) / 2;
    for (int row = 0; row < 2; ++row) {
        View* view = rowView(row);
        if (!shown(view)) continue;
        view->setFrame(QRectF(padding, next(metrics.rowHeight), width, metrics.rowHeight));
        for (int column = 0; column < 2; ++column) {
            View* container = itemContainer(row * 2 + column);
            // Items are laid out even when hidden, so their frames are ready if configure shows
            // them later.
            if (!container) continue;
            container->setFrame(
                leading(QRectF(column * (itemWidth + itemGap), 0, itemWidth, metrics.rowHeight), width, rtl));
            layoutItem(row * 2 + column, itemWidth, metrics);
        }
    }
}

QSizeF DailyWeatherTableViewCell::sizeThatFits(const QSizeF& size) const {
    qreal inner = 0;
    int parts = 0;
    const auto add = [&](bool visible, qreal height) {
        if (!visible) return;
        inner += height;
        ++parts;
    };
    // The row width minus both card insets is the same card width layoutSubviews measures with.
    const qreal rowHeight = itemMetrics(size.width() - 2 * cardInsetX).rowHeight;
    add(shown(sectionTitleLabel), titleHeight);
    add(shown(mainContainer()), mainHeight);
    add(shown(rowView(0)), rowHeight);
    add(shown(rowView(1)), rowHeight);
    // Title, main block and two rows of 56 give 24 + 58 + 56 + 56 + 3 × 10 = 224, and 12 + 28 +
    // 224 = 264 in all.
    if (parts > 1) inner += (parts - 1) * partGap;
    return QSizeF(size.width(), std::ceil(2 * cardInsetY + 2 * padding + inner));
}

}  // namespace kestrova
