#pragma once

#include <QStringView>
#include <functional>
#include <vector>

// The order of a list's rows by title, for the views' sorts. Each title gets a key of its first
// 24 folded UTF-16 units, so most comparisons are a few integer comparisons; the titles themselves
// are read only when two longer titles agree on all of it. A big list is keyed and sorted in two
// halves side by side and merged. Equal titles keep their row order, in both directions.
namespace TitleOrder {

enum class EFolding {
    CaseFolded,  // letter case folded as QString::compare(..., Qt::CaseInsensitive) does
    AsciiUpper,  // only a..z raised to A..Z, every other unit compared as it is
};

// The rows 0..count-1 in title order; titleAt gives a row's title as it is to be compared.
std::vector<int> Order(int count, const std::function<QStringView(int)>& titleAt, EFolding folding,
                       bool ascending);

// The comparison the order follows for AsciiUpper: -1, 0 or 1.
int CompareAsciiUpper(QStringView a, QStringView b);

}  // namespace TitleOrder
