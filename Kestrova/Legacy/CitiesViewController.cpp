/*
 * Builds the sample-places collection screen by hand. loadView makes the root view and the
 * collection, and viewDidLoad fills citiesList and registers the cell. The collection then asks
 * this screen for the item count and for each cell; both answers come from citiesList.
 */
#include "Legacy/CitiesViewController.h"

#include "Legacy/CitiesCollectionViewCell2.h"
#include "Platform/UI/Label.h"

namespace kestrova {

CitiesViewController::CitiesViewController(QObject* parent) : ViewController(parent) {}

void CitiesViewController::loadView() {
    auto* root = new View;
    root->setBackgroundColor(QColor(8, 21, 43));
    auto* collection = new CollectionView(root);
    collection->setBackgroundColor(Qt::transparent);
    collection->pinToSuperview();
    collection->setDataSource(this);
    collection->setDelegate(this);
    collection->show();
    // Kept as a QPointer, so it reads null once the root view and its collection are destroyed.
    collectionView = collection;
    setView(root);
}

void CitiesViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto place = [](const char* name, const char* lat, const char* lon) {
        return QVariantMap{{QStringLiteral("name"), QString::fromUtf8(name)},
                           {QStringLiteral("lat"), QString::fromLatin1(lat)},
                           {QStringLiteral("long"), QString::fromLatin1(lon)}};
    };
    // Each entry is a QVariantMap with "name", "lat" and "long" as strings; only "name" is read on
    // this screen.
    citiesList = {place("Ammano", "35.9284", "31.9454"), place("alriad", "46.6753", "24.7136"),
                  place("mecca mukarramah", "39.8579", "21.3891")};
    // The class first, then the nib, which is the one that counts.
    collectionView->registerClass<CitiesCollectionViewCell2>(QStringLiteral("Cell"));
    // Must come before the collection's registerNib, which looks the cell up by this name.
    CitiesCollectionViewCell2::registerNib();
    collectionView->registerNib(QString::fromLatin1(CitiesCollectionViewCell2::nibName), QStringLiteral("Cell"));
    collectionView->reloadData();
}

// The section is ignored: there is one section holding every place.
int CitiesViewController::numberOfItemsInSection(CollectionView*, int) { return int(citiesList.size()); }

CollectionViewCell* CitiesViewController::cellForItemAt(CollectionView* collection, const IndexPath& indexPath) {
    CollectionViewCell* cell = collection->dequeueReusableCell(QStringLiteral("Cell"), indexPath);
    // No reusable cell for "Cell": the collection gets null.
    if (!cell) return nullptr;
    // The label is found through the tag set by the nib factory; a cell without such a label is
    // returned with nothing set.
    if (auto* label = qobject_cast<Label*>(cell->contentView()->viewWithTag(CitiesCollectionViewCell2::labelTag))) {
        const int row = indexPath.row;
        // A row outside citiesList gets an empty text instead of reading past the list.
        label->setText(row >= 0 && row < citiesList.size()
                           ? citiesList[row].toMap().value(QStringLiteral("name")).toString()
                           : QString());
    }
    return cell;
}

}  // namespace kestrova
