// Tables and collections: dequeue by identifier, scrolling to a row, pull-to-refresh,
// and the mirrored flow layout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <functional>

#include "Platform/UI/CollectionView.h"
#include "Platform/UI/Nib.h"
#include "Platform/UI/RefreshControl.h"
#include "Platform/UI/StackView.h"
#include "Platform/UI/TableView.h"
#include "RenderToPng.h"
#include "Waits.h"

using namespace kestrova;
using kestrova::testing::waitUntil;

namespace {

class CountingCell : public TableViewCell {
public:
    using TableViewCell::TableViewCell;
    int reuses = 0;
    bool woke = false;
    void prepareForReuse() override { ++reuses; }
    void awakeFromNib() override { woke = true; }
};

class OtherCell : public TableViewCell {};

// A data source of rows with given heights; rows whose index is in `other` use "Other".
struct Rows : TableViewDataSource, TableViewDelegate {
    QList<qreal> heights;
    QSet<int> other;
    QList<int> selectedRows;
    std::function<void(TableViewCell*, const IndexPath&)> onCell;
    int numberOfRowsInSection(TableView*, int) override { return int(heights.size()); }
    TableViewCell* cellForRowAt(TableView* table, const IndexPath& ip) override {
        TableViewCell* cell = table->dequeueReusableCell(other.contains(ip.row) ? "Other" : "Row", ip);
        if (onCell) onCell(cell, ip);
        return cell;
    }
    std::optional<qreal> heightForRowAt(TableView*, const IndexPath& ip) override {
        return heights.value(ip.row);
    }
    void didSelectRowAt(TableView*, const IndexPath& ip) override { selectedRows.append(ip.row); }
};

int countingCells(const TableView& table) {
    int n = 0;
    for (TableViewCell* c : table.findChildren<TableViewCell*>())
        n += dynamic_cast<CountingCell*>(c) != nullptr;
    return n;
}

struct TableFixture : ::testing::Test {
    void SetUp() override {
        table.resize(320, 400);
        table.registerClass<CountingCell>("Row");
        table.registerClass<OtherCell>("Other");
        table.setDataSource(&rows);
        table.setDelegate(&rows);
        table.show();
        uitest::flushLayout();
    }
    void TearDown() override {
        table.setDataSource(nullptr);
        table.setDelegate(nullptr);
    }
    Rows rows;
    TableView table;
};

TEST_F(TableFixture, DequeueGivesTheRegisteredKindAndReusesCells) {
    rows.heights = QList<qreal>(6, 50);
    rows.other = {1, 4};
    table.reloadData();
    for (int r = 0; r < 6; ++r) {
        TableViewCell* cell = table.cellForRowAt({0, r});
        ASSERT_NE(cell, nullptr) << r;
        EXPECT_EQ(cell->reuseIdentifier(), rows.other.contains(r) ? "Other" : "Row");
        EXPECT_EQ(dynamic_cast<CountingCell*>(cell) != nullptr, !rows.other.contains(r));
        EXPECT_EQ(cell->frame(), QRectF(0, r * 50, 320, 50));
    }
    EXPECT_EQ(table.dequeueReusableCell("Unknown"), nullptr);

    // A reload gives each row the cell it showed, as it was (not prepared for reuse), and
    // says so to the data source.
    QHash<int, TableViewCell*> before;
    for (int r = 0; r < 6; ++r) before.insert(r, table.cellForRowAt({0, r}));
    QList<int> sameRow;
    rows.onCell = [&](TableViewCell* cell, const IndexPath& ip) {
        if (table.cellShowsSameRow(cell, ip)) sameRow.append(ip.row);
    };
    table.reloadData();
    for (int r = 0; r < 6; ++r) EXPECT_EQ(table.cellForRowAt({0, r}), before[r]) << r;
    EXPECT_EQ(sameRow, (QList<int>{0, 1, 2, 3, 4, 5}));
    int reuses = 0;
    for (int r = 0; r < 6; ++r)
        if (auto* c = dynamic_cast<CountingCell*>(table.cellForRowAt({0, r}))) reuses += c->reuses;
    EXPECT_EQ(reuses, 0);
    EXPECT_EQ(countingCells(table), 4);

    // A row whose kind changed gets another cell; the one an earlier row left goes first.
    rows.other = {1, 5};  // row 4 becomes a plain row, row 5 an "Other" one
    sameRow.clear();
    table.reloadData();
    EXPECT_EQ(sameRow, (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(table.cellForRowAt({0, 5}), before[4]);
    EXPECT_NE(dynamic_cast<CountingCell*>(table.cellForRowAt({0, 4})), nullptr);
    int otherCells = 0;
    for (TableViewCell* c : table.findChildren<TableViewCell*>()) otherCells += dynamic_cast<OtherCell*>(c) != nullptr;
    EXPECT_EQ(otherCells, 2);

    // Outside the table's own asking, nothing counts as the same row.
    EXPECT_FALSE(table.cellShowsSameRow(before[0], {0, 0}));
}

TEST_F(TableFixture, NibAndPrototypeCellsAwakeOnce) {
    Nib::registerView("CountingCellNib", [] { return new CountingCell(); });
    table.registerNib("CountingCellNib", "Row");
    rows.heights = {44, 44};
    table.reloadData();
    auto* cell = dynamic_cast<CountingCell*>(table.cellForRowAt({0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->woke);
    EXPECT_EQ(Nib::instantiateView("NoSuchNib"), nullptr);
}

TEST_F(TableFixture, ScrollToRowAtTheMiddleCentresItWithinTheContent) {
    rows.heights = QList<qreal>(30, 50);  // 1500 points of rows in a 400-point table
    table.reloadData();
    struct Case {
        int row;
        qreal offset;
    };
    const Case cases[] = {{10, 10 * 50 + 25 - 200}, {0, 0}, {1, 0}, {29, 1100}, {20, 825}};
    for (const Case& c : cases) {
        table.scrollToRow({0, c.row}, TableViewScrollPosition::Middle, false);
        EXPECT_DOUBLE_EQ(table.contentOffset().y(), c.offset) << c.row;
        // The row has a cell once it is in view.
        EXPECT_NE(table.cellForRowAt({0, c.row}), nullptr);
    }
    // Animated: heads there and arrives.
    table.scrollToRow({0, 10}, TableViewScrollPosition::Top, false);
    table.scrollToRow({0, 5}, TableViewScrollPosition::Middle, true);
    EXPECT_DOUBLE_EQ(table.targetContentOffset().y(), 5 * 50 + 25 - 200);
    EXPECT_TRUE(waitUntil([&] { return table.contentOffset().y() == 75; }));
}

// A card pinned in the cell around a column of fixed-height rows, as the section cards are.
class CardCell : public TableViewCell {
public:
    explicit CardCell(int rowsInCard = 3) {
        auto* card = new View();
        contentView()->addSubview(card);
        card->pinToSuperview(10, 5, 10, 5);
        stack = new StackView();
        stack->setAxis(Axis::Vertical);
        stack->setSpacing(4);
        card->addSubview(stack);
        stack->pinToSuperview(16, 16, 16, 16);
        for (int i = 0; i < rowsInCard; ++i) {
            auto* row = new View();
            Anchors h;
            h.height = 38;
            row->setAnchors(h);
            stack->addArrangedSubview(row);
        }
    }
    StackView* stack;
};

struct SelfSizing : TableViewDataSource, TableViewDelegate {
    int numberOfRowsInSection(TableView*, int) override { return 3; }
    TableViewCell* cellForRowAt(TableView* table, const IndexPath& ip) override {
        auto* cell = static_cast<CardCell*>(table->dequeueReusableCell("Card", ip));
        // Row 1 hides one of its rows: hidden views take no room.
        const QList<View*> arranged = cell->stack->arrangedSubviews();
        for (int i = 0; i < arranged.size(); ++i) arranged[i]->setHidden(ip.row == 1 && i == 0);
        return cell;
    }
    std::optional<qreal> heightForRowAt(TableView*, const IndexPath& ip) override {
        if (ip.row == 2) return 60;  // a fixed height wins
        return TableView::automaticDimension;
    }
};

TEST(TableView, AutomaticRowHeightsComeFromTheCellsAnchoredContent) {
    SelfSizing source;
    TableView table;
    table.resize(390, 800);
    table.registerClass<CardCell>("Card");
    table.setDataSource(&source);
    table.setDelegate(&source);
    table.show();
    table.reloadData();
    const qreal full = 5 + 16 + (3 * 38 + 2 * 4) + 16 + 5;
    const qreal less = 5 + 16 + (2 * 38 + 1 * 4) + 16 + 5;
    EXPECT_DOUBLE_EQ(table.rectForRowAt({0, 0}).height(), full);
    EXPECT_DOUBLE_EQ(table.rectForRowAt({0, 1}).height(), less);
    EXPECT_DOUBLE_EQ(table.rectForRowAt({0, 2}).height(), 60);
    EXPECT_DOUBLE_EQ(table.rectForRowAt({0, 2}).top(), full + less);
    table.setDataSource(nullptr);
    table.setDelegate(nullptr);
}

TEST_F(TableFixture, OnlyRowsNearTheVisibleAreaHaveCells) {
    rows.heights = QList<qreal>(200, 40);
    table.reloadData();
    EXPECT_LT(countingCells(table), 20);
    table.setContentOffset({0, 4000});
    EXPECT_NE(table.cellForRowAt({0, 105}), nullptr);
    EXPECT_EQ(table.cellForRowAt({0, 0}), nullptr);
    EXPECT_LT(countingCells(table), 25);
}

TEST_F(TableFixture, ATapSelectsTheRowUnderIt) {
    rows.heights = {50, 60, 70};
    table.reloadData();
    QTest::mouseClick(table.cellForRowAt({0, 1}), Qt::LeftButton, {}, QPoint(100, 30));
    EXPECT_EQ(rows.selectedRows, QList<int>{1});
    EXPECT_EQ(table.indexPathForSelectedRow(), IndexPath::forRow(1));
    table.deselectRow({0, 1}, false);
    EXPECT_FALSE(table.indexPathForSelectedRow().has_value());
}

// A drag to fixed places on the screen delivered to the pressed widget, which may move
// under the pointer as the content scrolls.
void drag(QWidget* pressed, QPoint from, QPoint to, int steps = 15) {
    const QPoint start = pressed->mapToGlobal(from);
    const QPoint end = pressed->mapToGlobal(to);
    QTest::mousePress(pressed, Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i) {
        const QPoint at = start + (end - start) * i / steps;
        QTest::mouseMove(pressed, pressed->mapFromGlobal(at));
    }
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, pressed->mapFromGlobal(end));
}

void wheel(QWidget* w, int notches) {
    for (int i = 0; i < std::abs(notches); ++i) {
        QWheelEvent e(QPointF(100, 100), w->mapToGlobal(QPointF(100, 100)), QPoint(),
                      QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
        QCoreApplication::sendEvent(w, &e);
    }
}

TEST_F(TableFixture, RefreshControlFiresOncePerPullByWheelOrDrag) {
    rows.heights = QList<qreal>(20, 50);
    table.reloadData();
    auto* refresh = new RefreshControl();
    refresh->setAttributedTitle("Refreshing Forecast");
    int fired = 0;
    refresh->addTarget(ControlEvent::ValueChanged, [&] { ++fired; });
    table.addSubview(refresh);  // as the screen does
    EXPECT_EQ(table.refreshControl(), refresh);

    // A long wheel pull past the top: one action however far it goes.
    wheel(&table, 12);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(refresh->isRefreshing());
    // Held open above the rows while refreshing.
    EXPECT_TRUE(waitUntil(
        [&] { return !table.isDragging() && table.contentOffset().y() == -RefreshControl::shownHeight; }));
    wheel(&table, 6);  // pulling again while refreshing starts nothing
    EXPECT_TRUE(waitUntil(
        [&] { return !table.isDragging() && table.contentOffset().y() == -RefreshControl::shownHeight; }));
    EXPECT_EQ(fired, 1);

    refresh->endRefreshing();
    EXPECT_TRUE(waitUntil([&] { return table.contentOffset().y() == 0; }));

    // A short pull does not reach the trigger.
    wheel(&table, 1);
    EXPECT_TRUE(waitUntil([&] { return !table.isDragging() && table.contentOffset().y() == 0; }));
    EXPECT_EQ(fired, 1);

    // A drag past the top is a new pull.
    drag(table.cellForRowAt({0, 0}), QPoint(100, 10), QPoint(100, 300));
    EXPECT_EQ(fired, 2);
    // Ending at once while the content is still pulled down does not fire again.
    refresh->endRefreshing();
    EXPECT_TRUE(waitUntil([&] { return table.contentOffset().y() == 0; }));
    EXPECT_EQ(fired, 2);
    EXPECT_TRUE(rows.selectedRows.isEmpty());  // a drag is no tap
}

class Item : public CollectionViewCell {};

struct Items : CollectionViewDataSource, CollectionViewDelegate {
    int count = 0;
    QSizeF size{100, 50};
    int numberOfItemsInSection(CollectionView*, int) override { return count; }
    CollectionViewCell* cellForItemAt(CollectionView* cv, const IndexPath& ip) override {
        return cv->dequeueReusableCell("Cell", ip);
    }
    std::optional<QSizeF> sizeForItemAt(CollectionView*, const IndexPath&) override { return size; }
};

// A strip of items in the first row of a table, as the forecast screen has.
TEST_F(TableFixture, PullsAndWheelsOverAHorizontalStripMoveTheTable) {
    rows.heights = QList<qreal>(10, 120);
    table.reloadData();
    auto* refresh = new RefreshControl();
    int fired = 0;
    refresh->addTarget(ControlEvent::ValueChanged, [&] { ++fired; });
    table.setRefreshControl(refresh);

    Items items;
    items.count = 12;
    auto* strip = new CollectionView();
    strip->registerClass<Item>("Cell");
    strip->collectionViewLayout()->scrollDirection = ScrollDirection::Horizontal;
    strip->setDataSource(&items);
    strip->setDelegate(&items);
    table.cellForRowAt({0, 0})->contentView()->addSubview(strip);
    strip->setFrame(QRectF(0, 10, 320, 100));
    strip->reloadData();
    uitest::flushLayout();
    QWidget* item = strip->cellForItemAt({0, 0});
    ASSERT_NE(item, nullptr);

    // Sideways: the strip scrolls, the table stays.
    drag(item, QPoint(200, 20), QPoint(20, 20));
    EXPECT_DOUBLE_EQ(strip->contentOffset().x(), 180);
    EXPECT_DOUBLE_EQ(table.contentOffset().y(), 0);

    // Down: the table is pulled and refreshes; the strip does not move up or down.
    item = strip->cellForItemAt(strip->indexPathsForVisibleItems().front());
    drag(item, QPoint(20, 5), QPoint(25, 305));
    EXPECT_EQ(fired, 1);
    EXPECT_DOUBLE_EQ(strip->contentOffset().y(), 0);
    refresh->endRefreshing();
    ASSERT_TRUE(waitUntil([&] { return table.contentOffset().y() == 0; }));

    // A plain wheel over the strip is not the strip's: it goes on up to the table. (Qt hands
    // only the platform's own wheel events up the parents, so the test walks them itself.)
    const QPoint global = item->mapToGlobal(QPoint(30, 30));
    QWidget* took = nullptr;
    for (QWidget* w = item; w && !took; w = w->parentWidget()) {
        QWheelEvent down(w->mapFromGlobal(QPointF(global)), QPointF(global), QPoint(), QPoint(0, -120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &down);
        if (down.isAccepted()) took = w;
    }
    EXPECT_EQ(took, &table);
    EXPECT_GT(table.contentOffset().y(), 0);
    // With shift it turns sideways and the strip takes it.
    QWheelEvent sideways(QPointF(30, 30), QPointF(global), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::ShiftModifier, Qt::NoScrollPhase, false);
    const qreal before = strip->contentOffset().x();
    QApplication::sendEvent(strip, &sideways);
    EXPECT_TRUE(sideways.isAccepted());
    EXPECT_GT(strip->contentOffset().x(), before);
    strip->setDataSource(nullptr);
    strip->setDelegate(nullptr);
}

TEST(CollectionView, FlowLayoutMirrorsInARightToLeftInterface) {
    struct Case {
        Qt::LayoutDirection direction;
        ScrollDirection scroll;
        int count;
        QList<qreal> xs;  // item x in content coordinates
        qreal offsetX;    // where the view rests after loading
    };
    const Case cases[] = {
        {Qt::LeftToRight, ScrollDirection::Horizontal, 3, {0, 100, 200}, 0},
        {Qt::RightToLeft, ScrollDirection::Horizontal, 3, {200, 100, 0}, 0},
        {Qt::LeftToRight, ScrollDirection::Horizontal, 5, {0, 100, 200, 300, 400}, 0},
        // Wider than the view: the first item at the far right, and the view shows it.
        {Qt::RightToLeft, ScrollDirection::Horizontal, 5, {400, 300, 200, 100, 0}, 200},
        // Vertical scrolling wraps rows of three; mirrored, each row starts at the right.
        {Qt::RightToLeft, ScrollDirection::Vertical, 4, {200, 100, 0, 200}, 0},
        {Qt::LeftToRight, ScrollDirection::Vertical, 4, {0, 100, 200, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.direction) << " " << int(c.scroll) << " " << c.count);
        Items items;
        items.count = c.count;
        View root;
        root.setLayoutDirection(c.direction);
        auto* cv = new CollectionView();
        root.addSubview(cv);
        cv->setFrame(QRectF(0, 0, 300, c.scroll == ScrollDirection::Horizontal ? 50 : 200));
        cv->registerClass<Item>("Cell");
        auto* layout = cv->collectionViewLayout();
        layout->scrollDirection = c.scroll;
        layout->minimumLineSpacing = 0;
        layout->minimumInteritemSpacing = 0;
        cv->setDataSource(&items);
        cv->setDelegate(&items);
        root.show();
        cv->reloadData();
        uitest::flushLayout();
        for (int i = 0; i < c.count; ++i) EXPECT_DOUBLE_EQ(cv->layoutFrameForItem({0, i}).x(), c.xs[i]) << i;
        if (c.scroll == ScrollDirection::Vertical && c.count == 4) {
            EXPECT_DOUBLE_EQ(cv->layoutFrameForItem({0, 3}).y(), 50);
        }
        EXPECT_DOUBLE_EQ(cv->contentOffset().x(), c.offsetX);
        // The visible cells sit at their frames.
        CollectionViewCell* first = cv->cellForItemAt({0, 0});
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(QRectF(first->geometry()), cv->layoutFrameForItem({0, 0}));
        cv->setDataSource(nullptr);
        cv->setDelegate(nullptr);
    }
}

TEST(CollectionView, InvalidatedLayoutFollowsNewSizesAndInsets) {
    Items items;
    items.count = 4;
    CollectionView cv;
    cv.resize(400, 60);
    cv.registerClass<Item>("Cell");
    cv.collectionViewLayout()->scrollDirection = ScrollDirection::Horizontal;
    cv.collectionViewLayout()->minimumLineSpacing = 10;
    cv.collectionViewLayout()->sectionInset = QMarginsF(5, 5, 5, 5);
    cv.setDataSource(&items);
    cv.setDelegate(&items);
    cv.show();
    cv.reloadData();
    EXPECT_EQ(cv.layoutFrameForItem({0, 1}), QRectF(115, 5, 100, 50));
    EXPECT_EQ(cv.contentSize(), QSizeF(5 + 4 * 100 + 3 * 10 + 5, 60));
    // Items a quarter of the width each, as a strip does when its width changes.
    items.size = QSizeF(cv.width() / 4.0, 50);
    cv.invalidateLayout();
    uitest::flushLayout();
    EXPECT_EQ(cv.layoutFrameForItem({0, 1}), QRectF(115, 5, 100, 50));
    items.size = QSizeF(50, 50);
    cv.invalidateLayout();
    uitest::flushLayout();
    EXPECT_EQ(cv.layoutFrameForItem({0, 2}), QRectF(125, 5, 50, 50));
    // Scrolling off: the wheel does not move it.
    cv.setScrollEnabled(false);
    wheel(&cv, -3);
    EXPECT_EQ(cv.contentOffset(), QPointF(0, 0));
    cv.setDataSource(nullptr);
    cv.setDelegate(nullptr);
}

}  // namespace
