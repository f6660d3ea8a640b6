#pragma once

#include <QHash>
#include <functional>
#include <optional>

#include "Platform/UI/IndexPath.h"
#include "Platform/UI/RefreshControl.h"
#include "Platform/UI/ReuseQueue.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TableViewCell.h"

namespace kestrova {

class TableView;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView* tableView) {
        Q_UNUSED(tableView);
        return 1;
    }
    virtual int numberOfRowsInSection(TableView* tableView, int section) = 0;
    // The cell for the row, usually from dequeueReusableCell; nullptr leaves the row empty.
    virtual TableViewCell* cellForRowAt(TableView* tableView, const IndexPath& indexPath) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // The row's height; nothing uses the table's rowHeight (TableView::automaticDimension
    // asks the cell).
    virtual std::optional<qreal> heightForRowAt(TableView* tableView, const IndexPath& indexPath) {
        Q_UNUSED(tableView);
        Q_UNUSED(indexPath);
        return std::nullopt;
    }
    virtual void didSelectRowAt(TableView* tableView, const IndexPath& indexPath) {
        Q_UNUSED(tableView);
        Q_UNUSED(indexPath);
    }
    virtual void willDisplayCell(TableView* tableView, TableViewCell* cell, const IndexPath& indexPath) {
        Q_UNUSED(tableView);
        Q_UNUSED(cell);
        Q_UNUSED(indexPath);
    }
};

enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewSeparatorStyle { None, SingleLine };

// A scrolling list of rows, made of reusable cells, in one or more sections laid one after
// another. Only the rows in view (and a little around) have cells.
class TableView : public ScrollView {
    Q_OBJECT
public:
    static constexpr qreal automaticDimension = -1;

    explicit TableView(QWidget* parent = nullptr);
    ~TableView() override;

    // Not owned; they must outlive their use or be reset to nullptr.
    void setDataSource(TableViewDataSource* dataSource) { source = dataSource; }
    TableViewDataSource* dataSource() const { return source; }
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* delegate() const { return tableDelegate; }

    // Cell makers by reuse identifier: a class, a prototype of an interface file (gets
    // awakeFromNib) or a nib registered with Nib (gets awakeFromNib).
    template <typename Cell>
    void registerClass(const QString& identifier) {
        reuse.registerFactory(
            identifier, [] { return new Cell(); }, false);
    }
    void registerFactory(const QString& identifier, std::function<TableViewCell*()> factory);
    void registerPrototype(const QString& identifier, std::function<TableViewCell*()> factory);
    void registerNib(const QString& nibName, const QString& identifier);

    // A reused or new cell; nullptr (with a debug line) when nothing is registered. While
    // the table asks for a row's cell (reloadData, endUpdates, a new width), the cell that
    // row showed until then comes back first when it has the identifier, without
    // prepareForReuse: the data source may leave it as it is when the row's record is the
    // one it already shows (cellShowsSameRow tells).
    TableViewCell* dequeueReusableCell(const QString& identifier);
    TableViewCell* dequeueReusableCell(const QString& identifier, const IndexPath& indexPath);

    void reloadData();
    // Inside cellForRowAt: whether the cell was showing this same row before the table
    // asked again (see dequeueReusableCell).
    bool cellShowsSameRow(const TableViewCell* cell, const IndexPath& indexPath) const;
    // Heights again, cells kept (after changes of row heights).
    void beginUpdates() {}
    void endUpdates();
    int numberOfSections() const { return int(sectionRows.size()); }
    int numberOfRowsInSection(int section) const;
    TableViewCell* cellForRowAt(const IndexPath& indexPath) const;  // the visible cell, if any
    QList<TableViewCell*> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    std::optional<IndexPath> indexPathForRowAtPoint(const QPointF& point) const;  // content coordinates
    QRectF rectForRowAt(const IndexPath& indexPath) const;                        // content coordinates

    void scrollToRow(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);
    void selectRow(const std::optional<IndexPath>& indexPath, bool animated,
                   TableViewScrollPosition position);
    void deselectRow(const IndexPath& indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected; }
    bool allowsSelection = true;

    qreal rowHeight() const { return defaultRowHeight; }
    void setRowHeight(qreal height);
    qreal estimatedRowHeight = 44;
    TableViewSeparatorStyle separatorStyle() const { return separators; }
    void setSeparatorStyle(TableViewSeparatorStyle style);
    QColor separatorColor() const { return separatorCol; }
    void setSeparatorColor(const QColor& color);
    View* tableHeaderView() const { return header; }
    void setTableHeaderView(View* view);
    View* tableFooterView() const { return footer; }
    void setTableFooterView(View* view);

    RefreshControl* refreshControl() const { return refresh; }
    void setRefreshControl(RefreshControl* control);
    void addSubview(QWidget* view) override;  // a refresh control becomes the table's
    void refreshStateChanged();               // called by the refresh control

    void layoutSubviews() override;

protected:
    void contentOffsetChanged() override;
    void didEndDragging() override;
    qreal extraTopInset() const override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Row {
        qreal y;
        qreal height;
    };
    qreal heightFor(const IndexPath& indexPath);
    TableViewCell* askSource(const IndexPath& indexPath);
    void computeLayout();
    void updateVisibleCells();
    void place(TableViewCell* cell, const IndexPath& indexPath);
    void positionRefreshControl();
    void recycle(TableViewCell* cell);
    void recycleMeasured();
    bool isShown(const TableViewCell* cell) const;
    int flatIndex(const IndexPath& indexPath) const;

    TableViewDataSource* source = nullptr;
    TableViewDelegate* tableDelegate = nullptr;
    ReuseQueue reuse;
    QList<QList<Row>> sectionRows;
    QHash<IndexPath, QPointer<TableViewCell>> visible;
    // Cells made while measuring rows, handed out again for the same rows.
    QHash<IndexPath, QPointer<TableViewCell>> measured;
    // During a reload: the cells shown before it, by row, until their rows take them back.
    QHash<IndexPath, QPointer<TableViewCell>> previous;
    // The row whose cell the data source is being asked for, and the cell it got back from
    // that row (if any).
    std::optional<IndexPath> asking;
    QPointer<TableViewCell> handedBack;
    std::optional<IndexPath> selected;
    qreal defaultRowHeight = 44;
    TableViewSeparatorStyle separators = TableViewSeparatorStyle::SingleLine;
    QColor separatorCol{84, 84, 88, 150};
    QPointer<View> header;
    QPointer<View> footer;
    QPointer<RefreshControl> refresh;
    qreal contentHeight = 0;
    bool reloading = false;
};

}  // namespace kestrova
