#pragma once

#include <QHashFunctions>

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

}  // namespace kestrova
