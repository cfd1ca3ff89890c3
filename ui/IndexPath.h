/*
 * Identifies a table row by section and row, with -1 meaning unset; equality, ordering, hashing
 * and debug printing let it serve as a key in sorted or hashed containers.
 */
#pragma once

#include <QDebug>
#include <QHashFunctions>

namespace ui {

// A row of a table: section and row, both from 0.
struct IndexPath
{
    int section = -1;
    int row = -1;

    constexpr IndexPath() = default;
    constexpr IndexPath(int s, int r) : section(s), row(r) { }
    constexpr bool isValid() const { return section >= 0 && row >= 0; }
    friend constexpr bool operator==(const IndexPath &a, const IndexPath &b)
    {
        return a.section == b.section && a.row == b.row;
    }
    friend constexpr bool operator!=(const IndexPath &a, const IndexPath &b) { return !(a == b); }
    friend constexpr bool operator<(const IndexPath &a, const IndexPath &b)
    {
        // Section decides first and row only breaks ties: (0, 9) < (1, 0), while (1, 2) < (1, 3).
        return a.section < b.section || (a.section == b.section && a.row < b.row);
    }
    friend size_t qHash(const IndexPath &p, size_t seed = 0) { return qHashMulti(seed, p.section, p.row); }
    friend QDebug operator<<(QDebug d, const IndexPath &p)
    {
        QDebugStateSaver s(d);
        d.nospace() << "IndexPath(" << p.section << ", " << p.row << ")";
        return d;
    }
};

} // namespace ui
