/*
 * Shows data-source rows as reusable cells inside a scroll view. `computeLayout` asks the data
 * source for section and row counts and each row's height, and records every row's y and height in
 * `sectionRows`. `updateVisibleCells` returns cells that left the viewport plus a margin to the
 * reuse queue, and asks the data source for cells of rows that entered. `askSource` records the
 * row being asked so that `dequeueReusableCell` can return that row's own earlier cell during a
 * reload or a measurement. Cells made while measuring automatic heights wait in `measured` until
 * their row is shown or they are recycled.
 */
#include "Platform/UI/TableView.h"

#include <QMouseEvent>

#include "Platform/UI/Nib.h"
#include "Platform/UI/RefreshControl.h"

namespace kestrova {

namespace {
// Rows this far outside the visible area keep their cells, so small scrolls make none.
constexpr qreal kVisibleMargin = 120;
}  // namespace

TableView::TableView(QWidget* parent) : ScrollView(parent) { alwaysBounceVertical = true; }

TableView::~TableView() = default;

void TableView::setDelegate(TableViewDelegate* d) {
    tableDelegate = d;
    setScrollDelegate(d);
}

void TableView::registerFactory(const QString& identifier, std::function<TableViewCell*()> factory) {
    reuse.registerFactory(
        identifier, [factory] { return static_cast<View*>(factory()); }, false);
}

// Differs from registerFactory only in the flag passed to the queue, which is the case the header
// says gets awakeFromNib.
void TableView::registerPrototype(const QString& identifier, std::function<TableViewCell*()> factory) {
    reuse.registerFactory(
        identifier, [factory] { return static_cast<View*>(factory()); }, true);
}

void TableView::registerNib(const QString& nibName, const QString& identifier) {
    // Nib::instantiateView already wakes the view.
    reuse.registerFactory(
        identifier, [nibName] { return Nib::instantiateView(nibName); }, false);
}

// The order is: the row's own cell, then a cell left by an earlier row, then the queue. Taking the
// own cell out of `previous` keeps reloadData from recycling it, and `handedBack` lets
// cellShowsSameRow report it.
TableViewCell* TableView::dequeueReusableCell(const QString& identifier) {
    if (asking) {
        // The row's own cell first: the one it showed before a reload, or the one it shows.
        QPointer<TableViewCell> own = previous.value(*asking);
        if (!own) own = visible.value(*asking);
        if (own && own->reuseIdentifier() == identifier && !reuse.isQueued(own)) {
            previous.remove(*asking);
            handedBack = own;
            return own;
        }
        // Rows are asked in order: a cell left by an earlier row that took another kind is
        // free, and goes before a new one.
        if (!reuse.hasWaiting(identifier))
            for (auto it = previous.begin(); it != previous.end(); ++it)
                if (*it && it.key() < *asking && (*it)->reuseIdentifier() == identifier) {
                    TableViewCell* cell = *it;
                    previous.erase(it);
                    cell->prepareForReuse();
                    return cell;
                }
    }
    // Per the header, this gives nullptr with a debug line when the identifier has no registered
    // maker.
    return reuse.dequeueCell<TableViewCell>(identifier, contentView(), "TableView");
}

bool TableView::cellShowsSameRow(const TableViewCell* cell, const IndexPath& ip) const {
    return cell && asking && *asking == ip && handedBack == cell;
}

// The outer values are saved and restored so that a nested ask, such as a height measurement
// started from inside cellForRowAt, leaves the outer row's state intact.
TableViewCell* TableView::askSource(const IndexPath& ip) {
    if (!source) return nullptr;
    const std::optional<IndexPath> outer = asking;
    const QPointer<TableViewCell> outerBack = handedBack;
    asking = ip;
    handedBack = nullptr;
    TableViewCell* cell = source->cellForRowAt(this, ip);
    asking = outer;
    handedBack = outerBack;
    return cell;
}

TableViewCell* TableView::dequeueReusableCell(const QString& identifier, const IndexPath&) {
    return dequeueReusableCell(identifier);
}

void TableView::recycle(TableViewCell* cell) {
    if (!cell) return;
    cell->setSelected(false);
    cell->setHighlighted(false);
    reuse.recycle(cell);
}

// The delegate's answer wins, then rowHeight. A negative value such as automaticDimension measures
// the data source's cell at the table's width. Example: with rowHeight -1 and a fit of 0, the row
// gets estimatedRowHeight, 44 by default.
qreal TableView::heightFor(const IndexPath& ip) {
    const std::optional<qreal> asked = tableDelegate ? tableDelegate->heightForRowAt(this, ip) : std::nullopt;
    const qreal h = asked ? *asked : defaultRowHeight;
    if (h >= 0) return h;
    TableViewCell* cell = askSource(ip);
    if (!cell) return estimatedRowHeight;
    if (cell->parentWidget() != contentView()) contentView()->addSubview(cell);
    // The cell is hidden so it is not drawn at some old place while it only serves for measuring.
    if (!isShown(cell)) cell->hide();
    cell->resize(width(), cell->height());
    // Kept so updateVisibleCells shows this same cell instead of asking the data source again.
    measured.insert(ip, cell);
    const qreal fit = cell->sizeThatFits(QSizeF(width(), 0)).height();
    return fit > 0 ? fit : estimatedRowHeight;
}

// Leftover measured cells are recycled first. Rows follow the header back to back with no gap
// between sections, and negative counts and heights count as 0. Example: a 50 header and two 44
// rows put the rows at 50 and 94, with content height 138 before the footer.
void TableView::computeLayout() {
    recycleMeasured();
    sectionRows.clear();
    qreal y = header ? header->height() : 0;
    const int sections = source ? std::max(0, source->numberOfSectionsInTableView(this)) : 0;
    for (int s = 0; s < sections; ++s) {
        QList<Row> rows;
        const int n = std::max(0, source->numberOfRowsInSection(this, s));
        for (int r = 0; r < n; ++r) {
            const qreal h = std::max<qreal>(0, heightFor({s, r}));
            rows.append({y, h});
            y += h;
        }
        sectionRows.append(rows);
    }
    if (header) header->setFrame(QRectF(0, 0, width(), header->height()));
    if (footer) {
        footer->setFrame(QRectF(0, y, width(), footer->height()));
        y += footer->height();
    }
    contentHeight = y;
    setContentSize(QSizeF(width(), contentHeight));
}

// `reloading` keeps setRowHeight from starting a layout in the middle of a reload.
void TableView::reloadData() {
    reloading = true;
    // The shown cells wait for their rows to take them back; the rest go to the queue after.
    previous = visible;
    visible.clear();
    // The stored selection does not survive a reload.
    selected.reset();
    for (auto& c : previous)
        if (c) {
            c->setSelected(false);
            c->setHighlighted(false);
        }
    computeLayout();
    updateVisibleCells();
    // Only cells that no row took back and that are not shown go to the queue.
    for (auto& c : previous)
        if (c && !isShown(c)) recycle(c);
    previous.clear();
    // A shorter list may leave the offset past the end.
    if (!isDragging()) settle();
    reloading = false;
}

// Rows are measured again and kept cells only move. Rows that are already shown are not asked
// again.
void TableView::endUpdates() {
    computeLayout();
    for (auto it = visible.begin(); it != visible.end(); ++it)
        if (*it) place(*it, it.key());
    updateVisibleCells();
}

int TableView::numberOfRowsInSection(int section) const {
    return section >= 0 && section < sectionRows.size() ? int(sectionRows[section].size()) : 0;
}

void TableView::place(TableViewCell* cell, const IndexPath& ip) {
    const QRectF r = rectForRowAt(ip);
    if (cell->parentWidget() != contentView()) contentView()->addSubview(cell);
    // Rounding the top and bottom separately makes neighbouring rows meet. Example: y 44.4 and
    // height 44.4 give top 44 and height 89 - 44 = 45.
    cell->setGeometry(QRect(0, qRound(r.y()), width(), qRound(r.bottom()) - qRound(r.y())));
    // An invalid QColor is passed when separators are off.
    cell->setSeparatorColor(separators == TableViewSeparatorStyle::SingleLine ? separatorCol : QColor());
    cell->setSelected(selected && *selected == ip);
    cell->show();
}

void TableView::updateVisibleCells() {
    // Example: offset 0 and height 600 give a window from -120 to 720.
    const qreal top = contentOffset().y() - kVisibleMargin;
    const qreal bottom = contentOffset().y() + height() + kVisibleMargin;
    // Cells of rows that left the area go back to the queue.
    for (auto it = visible.begin(); it != visible.end();) {
        const QRectF r = rectForRowAt(it.key());
        // A null rect means the row no longer exists after a layout.
        if (!*it || r.isNull() || r.bottom() < top || r.top() > bottom) {
            if (*it) recycle(*it);
            it = visible.erase(it);
        } else {
            ++it;
        }
    }
    for (int s = 0; s < sectionRows.size(); ++s) {
        const QList<Row>& rows = sectionRows[s];
        for (int r = 0; r < rows.size(); ++r) {
            if (rows[r].y + rows[r].height < top) continue;
            // Row y values rise within a section, so the first row below the window ends the scan
            // of that section.
            if (rows[r].y > bottom) break;
            const IndexPath ip{s, r};
            if (visible.contains(ip)) continue;
            QPointer<TableViewCell> cell = measured.take(ip);
            if (!cell) cell = askSource(ip);
            // The data source left this row empty.
            if (!cell) continue;
            place(cell, ip);
            visible.insert(ip, cell);
            if (tableDelegate) tableDelegate->willDisplayCell(this, cell, ip);
        }
    }
    // Measured cells whose rows did not enter the window go back to the queue.
    recycleMeasured();
}

bool TableView::isShown(const TableViewCell* cell) const {
    for (const auto& c : visible)
        if (c == cell) return true;
    return false;
}

void TableView::recycleMeasured() {
    // A row measured through its own shown cell keeps it.
    for (auto& c : measured)
        if (c && !isShown(c)) recycle(c);
    measured.clear();
}

TableViewCell* TableView::cellForRowAt(const IndexPath& ip) const { return visible.value(ip); }

QList<TableViewCell*> TableView::visibleCells() const { return cellsAt(visible, indexPathsForVisibleRows()); }

// Unlike the cell window, this counts only rows actually inside the viewport, so cells kept in the
// margin are left out.
QList<IndexPath> TableView::indexPathsForVisibleRows() const {
    return shownIndexPaths(visible, [&](const IndexPath& ip) {
        const QRectF r = rectForRowAt(ip);
        return r.bottom() > contentOffset().y() && r.top() < contentOffset().y() + height();
    });
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
    return indexPathOf(visible, cell);
}

// Each row covers a half-open range, so a row of height 0 never matches.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(const QPointF& p) const {
    for (int s = 0; s < sectionRows.size(); ++s)
        for (int r = 0; r < sectionRows[s].size(); ++r) {
            const Row& row = sectionRows[s][r];
            if (p.y() >= row.y && p.y() < row.y + row.height) return IndexPath{s, r};
        }
    return std::nullopt;
}

QRectF TableView::rectForRowAt(const IndexPath& ip) const {
    if (ip.section < 0 || ip.section >= sectionRows.size() || ip.row < 0 ||
        ip.row >= sectionRows[ip.section].size())
        return {};
    const Row& row = sectionRows[ip.section][ip.row];
    return QRectF(0, row.y, width(), row.height);
}

// None scrolls only as far as needed. Example: height 600, offset 0 and a row from 700 to 744 give
// y = 144, which is then clamped to the allowed offsets.
void TableView::scrollToRow(const IndexPath& ip, TableViewScrollPosition position, bool animated) {
    const QRectF r = rectForRowAt(ip);
    if (r.isNull()) return;
    qreal y = contentOffset().y();
    switch (position) {
        case TableViewScrollPosition::Top:
            y = r.top();
            break;
        case TableViewScrollPosition::Middle:
            y = r.center().y() - height() / 2.0;
            break;
        case TableViewScrollPosition::Bottom:
            y = r.bottom() - height();
            break;
        case TableViewScrollPosition::None:
            if (r.top() < y)
                y = r.top();
            else if (r.bottom() > y + height())
                y = r.bottom() - height();
            break;
    }
    const QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
    setContentOffset(QPointF(contentOffset().x(), std::clamp(y, lo.y(), hi.y())), animated);
}

// A row with no visible cell stays selected, and place() marks its cell once it appears. Passing
// nullopt only clears the selection.
void TableView::selectRow(const std::optional<IndexPath>& ip, bool animated,
                          TableViewScrollPosition position) {
    if (selected)
        if (TableViewCell* c = visible.value(*selected)) c->setSelected(false, animated);
    selected = ip;
    if (!ip) return;
    if (TableViewCell* c = visible.value(*ip)) c->setSelected(true, animated);
    if (position != TableViewScrollPosition::None) scrollToRow(*ip, position, animated);
}

void TableView::deselectRow(const IndexPath& ip, bool animated) {
    if (TableViewCell* c = visible.value(ip)) c->setSelected(false, animated);
    if (selected && *selected == ip) selected.reset();
}

void TableView::setRowHeight(qreal h) {
    defaultRowHeight = h;
    // During a reload the new height takes effect through the reload's own layout.
    if (!reloading) endUpdates();
}

void TableView::setSeparatorStyle(TableViewSeparatorStyle s) {
    separators = s;
    for (auto& c : visible)
        if (c) c->setSeparatorColor(s == TableViewSeparatorStyle::SingleLine ? separatorCol : QColor());
}

void TableView::setSeparatorColor(const QColor& c) {
    separatorCol = c;
    // Setting the style again pushes the new color to the visible cells.
    setSeparatorStyle(separators);
}

void TableView::setTableHeaderView(View* v) {
    // The old view is removed only when it is replaced by a different one. endUpdates then moves
    // the rows to start below the new header height.
    if (header && header != v) header->removeFromSuperview();
    header = v;
    if (v) contentView()->addSubview(v);
    endUpdates();
}

void TableView::setTableFooterView(View* v) {
    if (footer && footer != v) footer->removeFromSuperview();
    footer = v;
    if (v) contentView()->addSubview(v);
    endUpdates();
}

void TableView::setRefreshControl(RefreshControl* control) {
    if (refresh == control) return;
    if (refresh) refresh->removeFromSuperview();
    refresh = control;
    if (!control) return;
    // View's version is called directly, because this class's addSubview would send the control
    // back here.
    View::addSubview(control);
    control->attach(this);
    positionRefreshControl();
}

void TableView::addSubview(QWidget* view) {
    if (auto* rc = qobject_cast<RefreshControl*>(view)) {
        setRefreshControl(rc);
        return;
    }
    ScrollView::addSubview(view);
}

void TableView::refreshStateChanged() {
    positionRefreshControl();
    if (!isDragging()) settle();
}

qreal TableView::extraTopInset() const {
    // Adds the control's height to the top inset only while it is refreshing.
    return refresh && refresh->isRefreshing() ? RefreshControl::shownHeight : 0;
}

void TableView::positionRefreshControl() {
    if (!refresh) return;
    // Example: top inset 0 and offset -30 give pulled 30, so the control's bottom edge sits 30
    // above the content top.
    const qreal pulled = -contentInset().top() - contentOffset().y();
    refresh->setGeometry(
        QRect(0, qRound(pulled - RefreshControl::shownHeight), width(), int(RefreshControl::shownHeight)));
    refresh->setHidden(pulled <= 0 && !refresh->isRefreshing());
    // Raised so the control stays above the cells.
    refresh->raise();
}

void TableView::contentOffsetChanged() {
    updateVisibleCells();
    positionRefreshControl();
    // The pull distance is reported on every scroll, together with whether the user is still
    // dragging.
    if (refresh) refresh->pulledBy(-contentInset().top() - contentOffset().y(), isDragging());
}

void TableView::didEndDragging() {
    // On release the same distance is reported with dragging false.
    if (refresh) refresh->pulledBy(-contentInset().top() - contentOffset().y(), false);
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    // A new width makes automatic heights stale, so rows are laid out again and their cells are
    // moved.
    const bool widthChanged = contentSize().width() != width();
    if (widthChanged) {
        computeLayout();
        for (auto it = visible.begin(); it != visible.end(); ++it)
            if (*it) place(*it, it.key());
    }
    updateVisibleCells();
    positionRefreshControl();
}

void TableView::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasDrag = isDragging();
    ScrollView::mouseReleaseEvent(event);
    // Only a left-button release that ended no drag selects a row.
    if (wasDrag || !allowsSelection || event->button() != Qt::LeftButton) return;
    // The offset is added to move the point into content coordinates, which is what
    // indexPathForRowAtPoint takes.
    const QPointF at = event->position() + contentOffset();
    const std::optional<IndexPath> ip = indexPathForRowAtPoint(at);
    if (!ip) return;
    // The row is selected before the delegate hears of it, so the delegate already sees the new
    // selection.
    selectRow(ip, false, TableViewScrollPosition::None);
    if (tableDelegate) tableDelegate->didSelectRowAt(this, *ip);
}

}  // namespace kestrova
