#pragma once

#include <QPointer>
#include <optional>

#include "Platform/UI/CollectionView.h"
#include "Platform/UI/TableViewCell.h"
#include "Platform/Foundation/WeakDelegate.h"
#include "Screens/Forecast/Cells/TimeTableViewCellDelegate.h"
#include "Screens/Forecast/TimeTableCellPresentation.h"
#include "Screens/Forecast/TimeTableType.h"

namespace kestrova {

class Label;

// A strip row ("TimeCell"): a title above one row of items, the 24-hour forecast (four
// items a width, scrolling) or the prayer times (six items side by side, fixed). Items
// are "Cell" items (TimeCollectionViewCell) of the strip's own prototype; in a
// right-to-left interface the first item stands at the right edge.
class TimeTableViewCell : public TableViewCell,
                          public CollectionViewDataSource,
                          public CollectionViewDelegate {
    Q_OBJECT
public:
    explicit TimeTableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                               const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);

    // The "TimeCell" prototype: a light card with the title and the strip, its item
    // prototype "Cell" registered on the strip.
    static TimeTableViewCell* fromPrototype();

    QPointer<Label> titleLabel;
    QPointer<CollectionView> collectionView;

    // The screen; not owned, and never called once it is gone.
    TimeTableViewCellDelegate* delegate() const { return delegateHold.get(); }
    void setDelegate(TimeTableViewCellDelegate* delegate) { delegateHold.set(delegate); }

    // The kind: every kind but prayer scrolls (no kind too); the item sizes follow it.
    std::optional<TimeTableType> cellType() const { return kind; }
    void setCellType(std::optional<TimeTableType> type);

    // The record: sets the title and reloads the strip.
    const std::optional<TimeTableCellPresentation>& presentation() const { return record; }
    void setPresentation(const std::optional<TimeTableCellPresentation>& presentation);

    void awakeFromNib() override;
    void layoutSubviews() override;
    QSizeF sizeThatFits(const QSizeF& size) const override;

    // Strip data source and layout.
    int numberOfItemsInSection(CollectionView* collectionView, int section) override;
    CollectionViewCell* cellForItemAt(CollectionView* collectionView, const IndexPath& indexPath) override;
    void didSelectItemAt(CollectionView* collectionView, const IndexPath& indexPath) override;
    std::optional<QSizeF> sizeForItemAt(CollectionView* collectionView, const IndexPath& indexPath) override;
    std::optional<qreal> minimumLineSpacingForSectionAt(CollectionView* collectionView, int section) override;

    // The title as shown: a Hijri date behind the prayer heading becomes one right-to-left
    // run, so that it reads in order in an English line too.
    static QString displayedTitle(const std::optional<QString>& title);

private:
    WeakDelegate<TimeTableViewCellDelegate> delegateHold;
    std::optional<TimeTableType> kind;
    std::optional<TimeTableCellPresentation> record;
};

}  // namespace kestrova
