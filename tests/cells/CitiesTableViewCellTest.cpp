// The cities strip with the mouse: taps choose a place, a press held for half a second
// deletes a saved city once, the current place stays, and the strip mirrors in Arabic.
#include <QTest>
#include <memory>

#include "PrivateDefaultsTest.h"
#include "Data/SavedCities.h"
#include "RenderToPng.h"
#include "Waits.h"
#include "Screens/Forecast/Cells/CitiesTableViewCell.h"
#include "Screens/Forecast/Cells/CityCollectionViewCell.h"

namespace kestrova::testing {
namespace {

QVariantMap city(const QString& name, double lat, double lon) {
    return {{"name", name}, {"lat", lat}, {"lon", lon}};
}

const QVariantMap currentPlace = city("Current Place", 0, 0);
const QVariantMap cairo = city("Cairo", 30.0444, 31.2357);
const QVariantMap dubai = city("Dubai", 25.2048, 55.2708);
const QVariantMap doha = city("Doha", 25.2854, 51.531);

// Records what the strip tells the screen.
struct Recorder : CitiesCellDelegate {
    int adds = 0;
    int currentPlaces = 0;
    QList<QList<QVariantMap>> changes;
    QList<QVariantMap> selected;
    void citiesCellDidTapAdd(CitiesTableViewCell*) override { ++adds; }
    void citiesCellDidChangeCities(CitiesTableViewCell*, const QList<QVariantMap>& cities) override {
        changes.append(cities);
        saveCities(cities);
    }
    void citiesCellDidSelectCurrentPlace(CitiesTableViewCell*) override { ++currentPlaces; }
    void citiesCellDidSelectCity(CitiesTableViewCell*, const QVariantMap& c) override { selected.append(c); }
};

class CitiesStripTest : public PrivateDefaultsTest {
protected:
    void SetUp() override {
        PrivateDefaultsTest::SetUp();
        makeCell();
    }
    void makeCell() {
        cell.reset();
        host = std::make_unique<View>();
        host->resize(390, 200);
        cell.reset(CitiesTableViewCell::fromPrototype());
        cell->awakeFromNib();
        host->addSubview(cell.get());
        cell->setFrame(QRectF(0, 0, 390, cell->sizeThatFits(QSizeF(390, 0)).height()));
        host->show();
        uitest::flushLayout();
    }
    void showCities(const QList<QVariantMap>& cities) {
        CitiesTableViewCellPresentation p;
        p.cities = cities;
        cell->setPresentation(p);
        cell->collectionView->ensureLayout();
        uitest::flushLayout();
    }
    CollectionView* strip() const { return cell->collectionView; }
    int items() const { return strip()->numberOfItemsInSection(0); }
    // The centre of an item in the strip's own coordinates.
    QPoint centreOf(int item) const {
        return (strip()->layoutFrameForItem(IndexPath::forItem(item)).center() - strip()->contentOffset())
            .toPoint();
    }
    void press(QPoint at) { QTest::mousePress(strip(), Qt::LeftButton, {}, at); }
    void release(QPoint at) { QTest::mouseRelease(strip(), Qt::LeftButton, {}, at); }
    void tap(int item) {
        press(centreOf(item));
        release(centreOf(item));
    }
    QStringList shownNames() const {
        QStringList names;
        for (int i = 0; i < items(); ++i)
            if (auto* c =
                    qobject_cast<CityCollectionViewCell*>(strip()->cellForItemAt(IndexPath::forItem(i))))
                names.append(c->cityName->text());
        return names;
    }
    QStringList storedNames() const {
        QStringList names;
        for (const QVariant& v : UserDefaults::standard().array("citiesList").value_or(QVariantList{}))
            names.append(v.toMap().value("name").toString());
        return names;
    }

    std::unique_ptr<View> host;
    std::unique_ptr<CitiesTableViewCell> cell;
    Recorder recorder;
};

TEST_F(CitiesStripTest, ItemsAreHalfTheStripInEachDirection) {
    ASSERT_EQ(strip()->frame().size(), QSizeF(350, 120));
    showCities({currentPlace, cairo});
    EXPECT_EQ(cell->sizeForItemAt(strip(), IndexPath::forItem(1)), QSizeF(175, 60));
    EXPECT_EQ(strip()->layoutFrameForItem(IndexPath::forItem(0)).size(), QSizeF(175, 60));
    // Another strip size, other items.
    strip()->setFrame(QRectF(0, 0, 300, 100));
    EXPECT_EQ(cell->sizeForItemAt(strip(), IndexPath::forItem(0)), QSizeF(150, 50));
}

TEST_F(CitiesStripTest, ItemsShowTheNamesAndNothingForANameThatIsNoText) {
    showCities(
        {currentPlace, cairo, {{"name", 42}, {"lat", 1.0}, {"lon", 2.0}}, city(QString(500, 'x'), 1, 1)});
    const QStringList names = shownNames();
    ASSERT_EQ(names.size(), 4);
    EXPECT_EQ(names[0], QString("Current Place"));
    EXPECT_EQ(names[1], QString("Cairo"));
    EXPECT_EQ(names[2], QString());
    EXPECT_LE(names[3].size(), 80);
    EXPECT_EQ(cell->numberOfItemsInSection(strip(), 0), 4);
    cell->setPresentation(std::nullopt);
    EXPECT_EQ(cell->numberOfItemsInSection(strip(), 0), 0);
}

TEST_F(CitiesStripTest, AHeldPressDeletesTheThirdItemOnceAndAShortPressNothing) {
    saveCities({currentPlace, cairo, dubai, doha});
    cell->setDelegate(&recorder);
    showCities(loadSavedCities());
    ASSERT_EQ(shownNames(), (QStringList{"Current Place", "Cairo", "Dubai", "Doha"}));

    // A short press on the fourth item is a tap: it chooses, it deletes nothing.
    tap(3);
    ASSERT_EQ(recorder.selected.size(), 1);
    EXPECT_EQ(recorder.selected[0].value("name").toString(), QString("Doha"));
    UserDefaults::standard().setObject(dubai, "LastChoosenCity");

    // Held on the third item: deleted once the half second has passed, however long it is held.
    press(centreOf(2));
    ASSERT_TRUE(kestrova::testing::waitUntil([&] { return items() == 3; }));
    ASSERT_TRUE(kestrova::testing::waitPastMainTimer(500));  // held another half second
    EXPECT_EQ(items(), 3);
    release(centreOf(2));
    ASSERT_EQ(recorder.changes.size(), 1);
    EXPECT_EQ(recorder.changes[0], (QList<QVariantMap>{currentPlace, cairo, doha}));
    // Releasing a deleting press chooses nothing.
    EXPECT_EQ(recorder.selected.size(), 1);
    EXPECT_EQ(shownNames(), (QStringList{"Current Place", "Cairo", "Doha"}));
    EXPECT_EQ(storedNames(), (QStringList{"Cairo", "Doha"}));
    // The short press did not delete later either, and the remembered city stays even
    // though it was the deleted one.
    EXPECT_EQ(UserDefaults::standard().dictionary("LastChoosenCity").value_or(QVariantMap{}), dubai);
}

TEST_F(CitiesStripTest, AHeldPressOnTheCurrentPlaceOrOutsideTheItemsDeletesNothing) {
    cell->setDelegate(&recorder);
    showCities({currentPlace});
    QStringList lines;
    static QStringList* sink = nullptr;
    sink = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { sink->append(message); });
    press(centreOf(0));
    const bool logged = kestrova::testing::waitUntil([&] { return lines.contains("Long press at item: 0"); });
    release(centreOf(0));
    // Past the only item, where no item lies.
    const QPoint empty(300, 100);
    ASSERT_FALSE(strip()->indexPathForItemAtPoint(QPointF(empty) + strip()->contentOffset()));
    press(empty);
    EXPECT_TRUE(
        kestrova::testing::waitUntil([&] { return cell->longPressRecognizer->state() == GestureState::Began; }));
    release(empty);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(logged);
    EXPECT_EQ(lines.count("Long press at item: 0"), 1);
    EXPECT_EQ(items(), 1);
    EXPECT_TRUE(recorder.changes.isEmpty());
    EXPECT_EQ(recorder.currentPlaces, 0);  // a long press is no tap
}

TEST_F(CitiesStripTest, ChoosingASavedCityRemembersItAlsoWithoutADelegate) {
    showCities({currentPlace, cairo, dubai});
    tap(2);
    EXPECT_EQ(UserDefaults::standard().dictionary("LastChoosenCity").value_or(QVariantMap{}), dubai);

    // With a delegate: told first, remembered too.
    cell->setDelegate(&recorder);
    tap(1);
    ASSERT_EQ(recorder.selected.size(), 1);
    EXPECT_EQ(recorder.selected[0], cairo);
    EXPECT_EQ(UserDefaults::standard().dictionary("LastChoosenCity").value_or(QVariantMap{}), cairo);
}

TEST_F(CitiesStripTest, ChoosingTheCurrentPlaceStoresNothing) {
    UserDefaults::standard().setObject(cairo, "LastChoosenCity");
    cell->setDelegate(&recorder);
    showCities({currentPlace, cairo});
    tap(0);
    EXPECT_EQ(recorder.currentPlaces, 1);
    EXPECT_TRUE(recorder.selected.isEmpty());
    EXPECT_EQ(UserDefaults::standard().dictionary("LastChoosenCity").value_or(QVariantMap{}), cairo);
    // A selection past the list does nothing.
    cell->didSelectItemAt(strip(), IndexPath::forItem(7));
    EXPECT_TRUE(recorder.selected.isEmpty());
}

TEST_F(CitiesStripTest, TheAddButtonTellsTheDelegate) {
    cell->addCityAction();  // without a delegate: nothing
    cell->setDelegate(&recorder);
    ASSERT_TRUE(cell->addButton);
    const QPoint centre = cell->addButton->rect().center();
    QTest::mouseClick(cell->addButton, Qt::LeftButton, {}, centre);
    EXPECT_EQ(recorder.adds, 1);
}

TEST_F(CitiesStripTest, TheStripMirrorsInArabic) {
    useLanguage("ar");
    makeCell();
    showCities({currentPlace, cairo, dubai});
    const QRectF first = strip()->layoutFrameForItem(IndexPath::forItem(0));
    const QRectF third = strip()->layoutFrameForItem(IndexPath::forItem(2));
    EXPECT_GT(first.center().x(), third.center().x());
    // The add button sits at the left, the heading at the right.
    EXPECT_LT(cell->addButton->frame().center().x(), cell->titleLabel->frame().center().x());
    // A tap still reaches the item under the mouse.
    cell->setDelegate(&recorder);
    tap(2);
    ASSERT_EQ(recorder.selected.size(), 1);
    EXPECT_EQ(recorder.selected[0], dubai);
}

}  // namespace
}  // namespace kestrova::testing
