#pragma once

#include <QPointer>
#include <QVariantList>

#include "Platform/UI/CollectionView.h"
#include "Platform/UI/ViewController.h"

namespace kestrova {

// A leftover collection screen of three sample places; nothing opens it.
class CitiesViewController : public ViewController,
                             public CollectionViewDataSource,
                             public CollectionViewDelegate {
    Q_OBJECT
public:
    explicit CitiesViewController(QObject* parent = nullptr);

    QVariantList citiesList;
    QPointer<CollectionView> collectionView;

    // The interface file: a collection filling the view, this screen its source and delegate.
    void loadView() override;
    void viewDidLoad() override;
    int numberOfItemsInSection(CollectionView* collectionView, int section) override;
    CollectionViewCell* cellForItemAt(CollectionView* collectionView, const IndexPath& indexPath) override;
};

}  // namespace kestrova
