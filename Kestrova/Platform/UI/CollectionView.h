/*
 * Declares a collection view together with its data-source and delegate interfaces and the scroll
 * positions used by scrollToItem. The data source supplies counts and cells. The delegate hears
 * about selection and display and may override the flow layout's sizes, insets and spacings per
 * item or section. The view owns its layout and its reuse queue and holds its cells by index path.
 */
#pragma once

#include <QHash>
#include <functional>
#include <memory>
#include <optional>

#include "Platform/UI/CollectionViewCell.h"
#include "Platform/UI/CollectionViewFlowLayout.h"
#include "Platform/UI/IndexPath.h"
#include "Platform/UI/ReuseQueue.h"
#include "Platform/UI/ScrollView.h"

namespace kestrova {

class CollectionView;

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSectionsInCollectionView(CollectionView* collectionView) {
        Q_UNUSED(collectionView);
        // Without an override, a collection has a single section.
        return 1;
    }
    virtual int numberOfItemsInSection(CollectionView* collectionView, int section) = 0;
    virtual CollectionViewCell* cellForItemAt(CollectionView* collectionView, const IndexPath& indexPath) = 0;
};

// The delegate, with the flow layout's questions: nothing means the layout's own value.
class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual void didSelectItemAt(CollectionView* collectionView, const IndexPath& indexPath) {
        Q_UNUSED(collectionView);
        Q_UNUSED(indexPath);
    }
    virtual void willDisplayCell(CollectionView* collectionView, CollectionViewCell* cell,
                                 const IndexPath& indexPath) {
        Q_UNUSED(collectionView);
        Q_UNUSED(cell);
        Q_UNUSED(indexPath);
    }
    virtual std::optional<QSizeF> sizeForItemAt(CollectionView* collectionView, const IndexPath& indexPath) {
        Q_UNUSED(collectionView);
        Q_UNUSED(indexPath);
        // An empty optional keeps the layout's itemSize; the inset and spacing questions fall back
        // to the layout's values in the same way.
        return std::nullopt;
    }
    virtual std::optional<QMarginsF> insetForSectionAt(CollectionView* collectionView, int section) {
        Q_UNUSED(collectionView);
        Q_UNUSED(section);
        return std::nullopt;
    }
    virtual std::optional<qreal> minimumLineSpacingForSectionAt(CollectionView* collectionView, int section) {
        Q_UNUSED(collectionView);
        Q_UNUSED(section);
        return std::nullopt;
    }
    virtual std::optional<qreal> minimumInteritemSpacingForSectionAt(CollectionView* collectionView,
                                                                     int section) {
        Q_UNUSED(collectionView);
        Q_UNUSED(section);
        return std::nullopt;
    }
};

// Left, CenteredHorizontally and Right set only the horizontal offset; Top, CenteredVertically and
// Bottom set only the vertical one. None moves each axis just enough to show the item.
enum class CollectionViewScrollPosition {
    None,
    Left,
    CenteredHorizontally,
    Right,
    Top,
    CenteredVertically,
    Bottom
};

// A scrolling grid or strip of reusable item cells placed by its flow layout.
class CollectionView : public ScrollView {
    Q_OBJECT
public:
    explicit CollectionView(QWidget* parent = nullptr);
    ~CollectionView() override;

    void setDataSource(CollectionViewDataSource* dataSource) { source = dataSource; }
    CollectionViewDataSource* dataSource() const { return source; }
    // The delegate also becomes the scroll delegate, so it receives the scroll callbacks too.
    void setDelegate(CollectionViewDelegate* delegate);
    CollectionViewDelegate* delegate() const { return itemDelegate; }

    CollectionViewFlowLayout* collectionViewLayout() const { return layout.get(); }

    // The factory builds a Cell with its default constructor.
    template <typename Cell>
    void registerClass(const QString& identifier) {
        reuse.registerFactory(
            identifier, [] { return new Cell(); }, false);
    }
    void registerFactory(const QString& identifier, std::function<CollectionViewCell*()> factory);
    void registerPrototype(const QString& identifier, std::function<CollectionViewCell*()> factory);
    void registerNib(const QString& nibName, const QString& identifier);
    // The index path plays no part in choosing the cell.
    CollectionViewCell* dequeueReusableCell(const QString& identifier, const IndexPath& indexPath);

    void reloadData();
    // The layout again at the next layout pass (sizes from the delegate may have changed).
    void invalidateLayout();
    int numberOfItemsInSection(int section) const;
    CollectionViewCell* cellForItemAt(const IndexPath& indexPath) const;
    QList<CollectionViewCell*> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleItems() const;
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell* cell) const;
    std::optional<IndexPath> indexPathForItemAtPoint(const QPointF& point) const;  // content coordinates
    QRectF layoutFrameForItem(const IndexPath& indexPath);                         // content coordinates

    void scrollToItem(const IndexPath& indexPath, CollectionViewScrollPosition position, bool animated);
    void selectItem(const std::optional<IndexPath>& indexPath, bool animated);
    void deselectItem(const IndexPath& indexPath, bool animated);
    // When false, taps select nothing and didSelectItemAt is not called.
    bool allowsSelection = true;

    void layoutSubviews() override;
    // Makes sure the layout is current (as layoutIfNeeded does on the platform).
    void ensureLayout();

protected:
    void contentOffsetChanged() override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void relayout();
    void updateVisibleCells();
    void recycle(CollectionViewCell* cell);
    bool mirroredHorizontally() const;

    CollectionViewDataSource* source = nullptr;
    CollectionViewDelegate* itemDelegate = nullptr;
    // The layout is owned here and points back to this view so that invalidateLayout can request a
    // layout pass.
    std::unique_ptr<CollectionViewFlowLayout> layout;
    ReuseQueue reuse;
    // These are guarded pointers, so a cell deleted elsewhere reads as null instead of dangling;
    // updateVisibleCells drops such entries.
    QHash<IndexPath, QPointer<CollectionViewCell>> visible;
    // The one selected item, kept even while it has no cell.
    std::optional<IndexPath> selected;
    // The size the frames were computed for; any other current size forces a relayout.
    QSizeF laidOutFor;
    // In a mirrored strip: how far the view is scrolled from its leading (right) edge.
    qreal fromLeadingEdge = 0;
    // Set while relayout changes the offset, so contentOffsetChanged ignores that change.
    bool placing = false;
};

}  // namespace kestrova
