#pragma once

#include <QList>
#include <QMarginsF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include "Platform/UI/IndexPath.h"

namespace kestrova {

class CollectionView;

enum class ScrollDirection { Vertical, Horizontal };

// Items in lines: rows that wrap downwards (vertical scrolling) or columns that wrap
// sideways (horizontal scrolling), each item of the delegate's size or itemSize, with the
// minimum spacings and the section insets. In a right-to-left interface the layout is
// mirrored, so the first item sits at the right.
class CollectionViewFlowLayout {
public:
    QSizeF itemSize{50, 50};
    QSizeF estimatedItemSize{0, 0};  // kept for callers; items are never self-sized here
    qreal minimumLineSpacing = 10;
    qreal minimumInteritemSpacing = 10;
    QMarginsF sectionInset;
    ScrollDirection scrollDirection = ScrollDirection::Vertical;
    bool flipsHorizontallyInOppositeLayoutDirection = true;

    // Asks for a new layout at the collection's next layout pass.
    void invalidateLayout();
    bool isValid() const { return valid; }

    // Computes the frames of every item for the collection's bounds and delegate.
    void prepare(CollectionView* collection);
    QSizeF collectionViewContentSize() const { return content; }
    // The item's frame in content coordinates; a null rectangle when there is no such item.
    QRectF frameForItem(const IndexPath& indexPath) const;
    QList<IndexPath> indexPathsInRect(const QRectF& rect) const;
    int numberOfSections() const { return int(frames.size()); }
    int numberOfItemsInSection(int section) const;

    void setCollectionView(CollectionView* collection) { owner = collection; }

private:
    QList<QList<QRectF>> frames;
    QSizeF content;
    bool valid = false;
    CollectionView* owner = nullptr;
};

}  // namespace kestrova
