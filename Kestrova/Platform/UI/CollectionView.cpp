/*
 * Keeps reusable cells on screen for the items a flow layout places, and turns taps into a single
 * selection. relayout gets frames from the layout, sets the content size, clamps the offset and
 * moves the cells it holds. updateVisibleCells then recycles cells that left the viewport and its
 * margin, and asks the data source for any new ones. Offset changes feed back into
 * updateVisibleCells, except while relayout itself moves the offset.
 */
#include "Platform/UI/CollectionView.h"

#include <QEvent>
#include <QMouseEvent>

#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/Nib.h"

namespace kestrova {

namespace {
// Cells are kept for items up to this far beyond each edge, so they already exist when they scroll
// in.
constexpr qreal kVisibleMargin = 100;
}

CollectionView::CollectionView(QWidget* parent)
    : ScrollView(parent), layout(std::make_unique<CollectionViewFlowLayout>()) {
    // The back link lets the layout's invalidateLayout ask this view for a layout pass; the
    // destructor cuts it.
    layout->setCollectionView(this);
}

CollectionView::~CollectionView() { layout->setCollectionView(nullptr); }

void CollectionView::setDelegate(CollectionViewDelegate* d) {
    itemDelegate = d;
    setScrollDelegate(d);
}

void CollectionView::registerFactory(const QString& identifier,
                                     std::function<CollectionViewCell*()> factory) {
    reuse.registerFactory(
        identifier, [factory] { return static_cast<View*>(factory()); }, false);
}

void CollectionView::registerPrototype(const QString& identifier,
                                       std::function<CollectionViewCell*()> factory) {
    reuse.registerFactory(
        identifier, [factory] { return static_cast<View*>(factory()); }, true);
}

void CollectionView::registerNib(const QString& nibName, const QString& identifier) {
    reuse.registerFactory(
        identifier, [nibName] { return Nib::instantiateView(nibName); }, false);
}

CollectionViewCell* CollectionView::dequeueReusableCell(const QString& identifier, const IndexPath&) {
    return reuse.dequeueCell<CollectionViewCell>(identifier, contentView(), "CollectionView");
}

void CollectionView::recycle(CollectionViewCell* cell) {
    if (!cell) return;
    // A returned cell loses its selection and highlight, so a later item does not inherit them.
    cell->setSelected(false);
    cell->setHighlighted(false);
    reuse.recycle(cell);
}

bool CollectionView::mirroredHorizontally() const {
    return layout->flipsHorizontallyInOppositeLayoutDirection &&
           effectiveUserInterfaceLayoutDirection() == LayoutDirection::RightToLeft;
}

void CollectionView::relayout() {
    layout->prepare(this);
    laidOutFor = size();
    // While placing is set, contentOffsetChanged neither records the leading-edge distance nor
    // refreshes cells.
    placing = true;
    setContentSize(layout->collectionViewContentSize());
    const QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
    QPointF o = contentOffset();
    // A mirrored strip keeps its place counted from its leading (right) edge.
    if (mirroredHorizontally() && layout->scrollDirection == ScrollDirection::Horizontal)
        o.setX(hi.x() - fromLeadingEdge);
    o = QPointF(std::clamp(o.x(), lo.x(), hi.x()), std::clamp(o.y(), lo.y(), hi.y()));
    if (!isDragging()) setContentOffset(o, false);
    placing = false;
    // Frames moved: every visible cell takes its new place.
    for (auto it = visible.begin(); it != visible.end(); ++it)
        if (*it) (*it)->setGeometry(layout->frameForItem(it.key()).toRect());
}

void CollectionView::ensureLayout() {
    // Frames are recomputed only when the layout is invalid or the size has changed, but the cells
    // are always brought up to date.
    if (!layout->isValid() || laidOutFor != size()) relayout();
    updateVisibleCells();
}

void CollectionView::reloadData() {
    for (auto& c : visible) recycle(c);
    visible.clear();
    selected.reset();
    // Frames are recomputed even if the layout was valid, because the item counts may now differ.
    relayout();
    updateVisibleCells();
}

void CollectionView::invalidateLayout() { layout->invalidateLayout(); }

int CollectionView::numberOfItemsInSection(int section) const {
    return layout->numberOfItemsInSection(section);
}

void CollectionView::updateVisibleCells() {
    const QRectF area(contentOffset() - QPointF(kVisibleMargin, kVisibleMargin),
                      QSizeF(width() + 2 * kVisibleMargin, height() + 2 * kVisibleMargin));
    const QList<IndexPath> wanted = layout->indexPathsInRect(area);
    for (auto it = visible.begin(); it != visible.end();) {
        // A null entry is a cell that was deleted elsewhere; it is dropped without being recycled.
        if (!*it || !wanted.contains(it.key())) {
            if (*it) recycle(*it);
            it = visible.erase(it);
        } else {
            ++it;
        }
    }
    for (const IndexPath& ip : wanted) {
        if (visible.contains(ip) || !source) continue;
        CollectionViewCell* cell = source->cellForItemAt(this, ip);
        if (!cell) continue;
        // A reused cell that already belongs to the content view is not added again.
        if (cell->parentWidget() != contentView()) contentView()->addSubview(cell);
        cell->setGeometry(layout->frameForItem(ip).toRect());
        // Selection is kept by the collection, so a cell shown again picks up whether its item is
        // the selected one.
        cell->setSelected(selected && *selected == ip);
        cell->show();
        visible.insert(ip, cell);
        if (itemDelegate) itemDelegate->willDisplayCell(this, cell, ip);
    }
}

CollectionViewCell* CollectionView::cellForItemAt(const IndexPath& ip) const { return visible.value(ip); }

QList<IndexPath> CollectionView::indexPathsForVisibleItems() const {
    const QRectF area(contentOffset(), QSizeF(size()));
    // Only cells whose frames meet the viewport itself count, so cells held just for the margin
    // are left out.
    return shownIndexPaths(visible,
                           [&](const IndexPath& ip) { return layout->frameForItem(ip).intersects(area); });
}

QList<CollectionViewCell*> CollectionView::visibleCells() const {
    return cellsAt(visible, indexPathsForVisibleItems());
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell* cell) const {
    return indexPathOf(visible, cell);
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(const QPointF& p) const {
    // Tests a tiny square at the point. Hits come in section and row order, so the first one wins,
    // and a point in a gap gives none.
    const QList<IndexPath> hits = layout->indexPathsInRect(QRectF(p, QSizeF(0.01, 0.01)));
    if (hits.isEmpty()) return std::nullopt;
    return hits.front();
}

QRectF CollectionView::layoutFrameForItem(const IndexPath& ip) {
    if (!layout->isValid() || laidOutFor != size()) relayout();
    return layout->frameForItem(ip);
}

void CollectionView::scrollToItem(const IndexPath& ip, CollectionViewScrollPosition position, bool animated) {
    const QRectF f = layoutFrameForItem(ip);
    // An index path the layout does not know gives a null frame, and then nothing scrolls.
    if (f.isNull()) return;
    QPointF o = contentOffset();
    switch (position) {
        case CollectionViewScrollPosition::Left:
            o.setX(f.left());
            break;
        case CollectionViewScrollPosition::CenteredHorizontally:
            o.setX(f.center().x() - width() / 2.0);
            break;
        case CollectionViewScrollPosition::Right:
            o.setX(f.right() - width());
            break;
        case CollectionViewScrollPosition::Top:
            o.setY(f.top());
            break;
        case CollectionViewScrollPosition::CenteredVertically:
            o.setY(f.center().y() - height() / 2.0);
            break;
        case CollectionViewScrollPosition::Bottom:
            o.setY(f.bottom() - height());
            break;
        case CollectionViewScrollPosition::None:
            if (f.left() < o.x()) o.setX(f.left());
            // None scrolls only as far as needed: with a view 300 wide at offset 0, an item at
            // 350–400 moves the offset to 100.
            if (f.right() > o.x() + width()) o.setX(f.right() - width());
            if (f.top() < o.y()) o.setY(f.top());
            if (f.bottom() > o.y() + height()) o.setY(f.bottom() - height());
            break;
    }
    const QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
    setContentOffset(QPointF(std::clamp(o.x(), lo.x(), hi.x()), std::clamp(o.y(), lo.y(), hi.y())), animated);
}

void CollectionView::selectItem(const std::optional<IndexPath>& ip, bool) {
    // At most one item is selected: the old cell is cleared before the new one is marked. Items
    // without a cell get their state when they are displayed.
    if (selected)
        if (CollectionViewCell* c = visible.value(*selected)) c->setSelected(false);
    selected = ip;
    if (ip)
        if (CollectionViewCell* c = visible.value(*ip)) c->setSelected(true);
}

void CollectionView::deselectItem(const IndexPath& ip, bool) {
    if (CollectionViewCell* c = visible.value(ip)) c->setSelected(false);
    if (selected && *selected == ip) selected.reset();
}

void CollectionView::layoutSubviews() {
    ScrollView::layoutSubviews();
    ensureLayout();
}

void CollectionView::contentOffsetChanged() {
    // When the user scrolls a mirrored strip, this updates the distance that relayout restores.
    if (!placing && mirroredHorizontally())
        fromLeadingEdge = maximumContentOffset().x() - contentOffset().x();
    if (!placing) updateVisibleCells();
}

void CollectionView::mouseReleaseEvent(QMouseEvent* event) {
    // Read before the release is passed on, so a drag that this release ends is still known.
    const bool wasDrag = isDragging();
    ScrollView::mouseReleaseEvent(event);
    if (wasDrag || !allowsSelection || event->button() != Qt::LeftButton) return;
    // A press that a recognizer of the strip took over (a long press) is no tap.
    for (GestureRecognizer* recognizer : gestureRecognizers())
        if (recognizer->sharesTouchesWithView && recognizer->tookOverPress()) return;
    // Adding the offset to the release point gives content coordinates for the hit test.
    const std::optional<IndexPath> ip = indexPathForItemAtPoint(event->position() + contentOffset());
    if (!ip) return;
    selectItem(ip, false);
    if (itemDelegate) itemDelegate->didSelectItemAt(this, *ip);
}

bool CollectionView::event(QEvent* e) {
    // Mirroring depends on the layout direction, so the frames must be computed again when it
    // changes.
    if (e->type() == QEvent::LayoutDirectionChange) invalidateLayout();
    return ScrollView::event(e);
}

}  // namespace kestrova
