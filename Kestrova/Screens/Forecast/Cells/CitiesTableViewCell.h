#pragma once

#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <optional>

#include "Platform/Foundation/WeakDelegate.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/CollectionView.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableViewCell.h"
#include "Screens/Forecast/Cells/CitiesCellDelegate.h"
#include "Screens/Forecast/CitiesTableViewCellPresentation.h"

namespace kestrova {

// The strip of places to switch between: "Current Place" first, then the saved cities.
// A tap chooses a place, a long press (0.5 s) deletes a saved city at once, the add
// button asks for a new one; every event goes to the delegate.
class CitiesTableViewCell : public TableViewCell,
                            public CollectionViewDataSource,
                            public CollectionViewDelegate {
    Q_OBJECT
public:
    static constexpr double minimumPressDuration = 0.5;

    explicit CitiesTableViewCell(QWidget* parent = nullptr);
    // The row as the storyboard's prototype "CitiesCell" lays it out, its outlets
    // connected and the item prototype "Cell" registered; awakeFromNib is left to the caller.
    static CitiesTableViewCell* fromPrototype();

    // Held weakly here: the screen owns the table that owns this cell.
    CitiesCellDelegate* delegate() const { return weakDelegate.get(); }
    void setDelegate(CitiesCellDelegate* delegate) { weakDelegate.set(delegate); }

    const std::optional<CitiesTableViewCellPresentation>& presentation() const { return shown; }
    // Setting the presentation reloads the strip.
    void setPresentation(const std::optional<CitiesTableViewCellPresentation>& presentation);

    QPointer<CollectionView> collectionView;
    QPointer<Button> addButton;
    QPointer<Label> titleLabel;
    QPointer<LongPressGestureRecognizer> longPressRecognizer;

    void awakeFromNib() override;
    void addCityAction();
    void handleLongPressWithGestureRecognizer(GestureRecognizer* recognizer);

    int numberOfItemsInSection(CollectionView* collectionView, int section) override;
    CollectionViewCell* cellForItemAt(CollectionView* collectionView, const IndexPath& indexPath) override;
    std::optional<QSizeF> sizeForItemAt(CollectionView* collectionView, const IndexPath& indexPath) override;
    std::optional<qreal> minimumLineSpacingForSectionAt(CollectionView* collectionView, int section) override;
    std::optional<qreal> minimumInteritemSpacingForSectionAt(CollectionView* collectionView,
                                                             int section) override;
    void didSelectItemAt(CollectionView* collectionView, const IndexPath& indexPath) override;

    void layoutSubviews() override;
    QSizeF sizeThatFits(const QSizeF& size) const override;

private:
    void reloadStrip();

    WeakDelegate<CitiesCellDelegate> weakDelegate;
    std::optional<CitiesTableViewCellPresentation> shown;
    QPointer<View> card;
};

}  // namespace kestrova
