#pragma once

#include <QHash>
#include <QHashFunctions>
#include <QList>
#include <QPointer>
#include <algorithm>
#include <optional>

namespace kestrova {

// A row (tables) or an item (collections) in a section.
struct IndexPath {
    int section = 0;
    int row = 0;
    int item() const { return row; }
    static IndexPath forRow(int row, int section = 0) { return {section, row}; }
    static IndexPath forItem(int item, int section = 0) { return {section, item}; }
    friend bool operator==(const IndexPath&, const IndexPath&) = default;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

inline size_t qHash(const IndexPath& p, size_t seed = 0) { return qHashMulti(seed, p.section, p.row); }

// Where a visible cell stands, in a table's or a collection's cells by index path.
template <class Cell>
std::optional<IndexPath> indexPathOf(const QHash<IndexPath, QPointer<Cell>>& cells, const Cell* cell) {
    for (auto it = cells.begin(); it != cells.end(); ++it)
        if (*it == cell) return it.key();
    return std::nullopt;
}

// The index paths of live cells that are shown, by the owner's test, in order.
template <class Cell, class Shown>
QList<IndexPath> shownIndexPaths(const QHash<IndexPath, QPointer<Cell>>& cells, Shown shown) {
    QList<IndexPath> out;
    for (auto it = cells.begin(); it != cells.end(); ++it)
        if (*it && shown(it.key())) out.append(it.key());
    std::sort(out.begin(), out.end());
    return out;
}

// The cells at the index paths, in their order.
template <class Cell>
QList<Cell*> cellsAt(const QHash<IndexPath, QPointer<Cell>>& cells, const QList<IndexPath>& paths) {
    QList<Cell*> out;
    for (const IndexPath& ip : paths) out.append(cells.value(ip));
    return out;
}

}  // namespace kestrova
