/*
 * Hosts a horizontal strip of TimeCollectionViewCell items and acts as the strip's own data source
 * and delegate. setPresentation stores the record, sets the title through displayedTitle and
 * reloads the strip. cellForItemAt then dequeues "Cell" items and gives each the section at its
 * row. Item widths divide the strip's width by six for prayer times and by four otherwise, so
 * setCellType and layoutSubviews both invalidate the layout. Taps go to the weak delegate with the
 * row and the cell's kind. The data source and delegate are only wired in awakeFromNib.
 */
#include "Screens/Forecast/Cells/TimeTableViewCell.h"

#include <cmath>

#include "Platform/Foundation/Localization.h"
#include "Platform/UI/Label.h"
#include "Screens/Common/DisplayHelpers.h"
#include "Screens/Forecast/Cells/CellText.h"
#include "Screens/Forecast/Cells/TimeCollectionViewCell.h"

namespace kestrova {

namespace {
// Must match the name the strip's item prototype is registered under, or every dequeue falls back
// to an empty item.
const QString itemIdentifier = QStringLiteral("Cell");
// The row: the card's top inset, the title band and the strip (the prototype's layout).
constexpr qreal rowHeight = 8 + 68 + 112;
}  // namespace

TimeTableViewCell::TimeTableViewCell(TableViewCellStyle style, const QString& reuseIdentifier,
                                     QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent) {}

// The kind is kept even without a strip; only prayer strips stop scrolling, and item sizes depend
// on the kind, hence the invalidation.
void TimeTableViewCell::setCellType(std::optional<TimeTableType> type) {
    kind = type;
    if (collectionView) {
        collectionView->setScrollEnabled(kind != TimeTableType::prayer);
        collectionView->invalidateLayout();
    }
}

void TimeTableViewCell::setPresentation(const std::optional<TimeTableCellPresentation>& presentation) {
    record = presentation;
    if (titleLabel) titleLabel->setText(displayedTitle(record ? record->title : std::nullopt));
    if (collectionView) collectionView->reloadData();
}

// Trace with heading H: title "H  D\nM" gives firstLine "  D", date "D", lead 2, and the result H
// + "  " + a right-to-left run of D + a line separator + M. Without a line break, firstLine is the
// rest of the title. A title not starting with the localized heading, or an empty heading or date,
// only has its line breaks converted.
QString TimeTableViewCell::displayedTitle(const std::optional<QString>& title) {
    if (!title) return QString();
    // The title's line break is a break between lines, not a character to lay out.
    const auto lines = [](QString text) { return text.replace(QLatin1Char('\n'), QChar::LineSeparator); };
    const QString heading = L("Prayer Times");
    if (heading.isEmpty() || !title->startsWith(heading)) return lines(*title);
    // "Prayer Times" + "  " + the Hijri date + line break + the method.
    const qsizetype lineEnd = title->indexOf(QLatin1Char('\n'), heading.size());
    const QString firstLine = title->mid(heading.size(), lineEnd < 0 ? -1 : lineEnd - heading.size());
    const QString date = firstLine.trimmed();
    if (date.isEmpty()) return lines(*title);
    // Because date is firstLine trimmed, its first occurrence begins right after the leading
    // spaces, so lead counts them and the text around the date is kept.
    const qsizetype lead = firstLine.indexOf(date);
    return heading + firstLine.left(lead) + rightToLeftRun(date) + firstLine.mid(lead + date.size()) +
           (lineEnd < 0 ? QString() : lines(title->mid(lineEnd)));
}

// A zero estimated item size makes the layout use sizeForItemAt instead of self-sizing. Zero
// insets and spacings let the floored item widths tile the strip. The content view's first subview
// is styled as the card.
void TimeTableViewCell::awakeFromNib() {
    TableViewCell::awakeFromNib();
    if (collectionView) {
        collectionView->setDataSource(this);
        collectionView->setDelegate(this);
        if (CollectionViewFlowLayout* layout = collectionView->collectionViewLayout()) {
            layout->estimatedItemSize = QSizeF(0, 0);
            layout->sectionInset = QMarginsF();
            layout->minimumLineSpacing = 0;
            layout->minimumInteritemSpacing = 0;
        }
    }
    setSelectionStyle(TableViewCellSelectionStyle::None);
    applyAppFont(contentView());
    setBackgroundColor(Qt::transparent);
    const QList<QWidget*> subviews = contentView()->subviews();
    if (!subviews.isEmpty())
        if (auto* card = qobject_cast<View*>(subviews.first())) {
            card->setCornerRadius(18);
            card->setBorderWidth(1);
            card->setBorderColor(QColor::fromRgbF(1, 1, 1, 0.18f));
            card->setClipsToBounds(true);
        }
}

// Called as the row's width changes, since item widths are derived from the strip's bounds.
void TimeTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // Item widths follow the strip's current width.
    if (collectionView) collectionView->invalidateLayout();
}

// The height is fixed at 188 whatever the width offered.
QSizeF TimeTableViewCell::sizeThatFits(const QSizeF& size) const { return QSizeF(size.width(), rowHeight); }

// No record, or a record without sections, gives an empty strip.
int TimeTableViewCell::numberOfItemsInSection(CollectionView*, int) {
    return record && record->sections ? int(record->sections->size()) : 0;
}

// Any other dequeued type is released and replaced by a blank cell. A row outside the sections
// clears the item's presentation, so configure draws it empty instead of keeping a reused item's
// old record.
CollectionViewCell* TimeTableViewCell::cellForItemAt(CollectionView* strip, const IndexPath& indexPath) {
    CollectionViewCell* dequeued = strip->dequeueReusableCell(itemIdentifier, indexPath);
    auto* item = qobject_cast<TimeCollectionViewCell*>(dequeued);
    if (!item) {
        // Not our item (or none registered): an empty one in its place.
        if (dequeued) dequeued->deleteLater();
        return new CollectionViewCell;
    }
    const QList<TimeCollectionCellPresentation>* sections =
        record && record->sections ? &*record->sections : nullptr;
    if (sections && indexPath.row >= 0 && indexPath.row < sections->size())
        item->presentation = sections->at(indexPath.row);
    else
        item->presentation.reset();
    item->configure();
    return item;
}

// With no delegate, or once it is gone, the tap is dropped; the row is passed as the index.
void TimeTableViewCell::didSelectItemAt(CollectionView*, const IndexPath& indexPath) {
    // A strip without a kind answers like the hourly one: its taps do nothing.
    if (TimeTableViewCellDelegate* target = delegate())
        target->timeTableCell(this, kind.value_or(TimeTableType::hourly), indexPath.row);
}

// Widths are floored so the items never exceed the strip: 375 wide gives 93 per hourly item (four
// take 372) and 62 per prayer item (six take 372). Each item takes the strip's full height.
std::optional<QSizeF> TimeTableViewCell::sizeForItemAt(CollectionView* strip, const IndexPath&) {
    const QRectF bounds = strip->bounds();
    const qreal perWidth = kind == TimeTableType::prayer ? 6 : 4;
    return QSizeF(std::floor(bounds.width() / perWidth), bounds.height());
}

// Zero, matching the layout's own spacing set in awakeFromNib, so items sit edge to edge.
std::optional<qreal> TimeTableViewCell::minimumLineSpacingForSectionAt(CollectionView*, int) { return 0; }

}  // namespace kestrova
