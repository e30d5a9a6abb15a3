#include "TitleOrder.h"

#include <QChar>
#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>

namespace TitleOrder {

namespace {

// Left uninitialised until MakeKey fills it: the arrays of keys are written once, by the thread
// that owns their half, and never cleared first.
struct TKey {
    static constexpr int kUnits = 24;
    std::array<quint64, kUnits / 4> words;
    int length;
    int row;
};

// Below this many rows a sort is quick enough on one thread.
constexpr int kParallelRows = 20000;

char16_t Fold(char16_t unit, EFolding folding) {
    if (folding == EFolding::AsciiUpper)
        return unit >= u'a' && unit <= u'z' ? char16_t(unit - (u'a' - u'A')) : unit;
    // ASCII needs no table.
    if (unit < 0x80)
        return unit >= u'A' && unit <= u'Z' ? char16_t(unit + 32) : unit;
    return QChar::toCaseFolded(unit);
}

TKey MakeKey(QStringView title, int row, EFolding folding) {
    TKey key;
    key.words.fill(0);
    key.length = int(std::min<qsizetype>(title.size(), std::numeric_limits<int>::max()));
    key.row = row;
    const qsizetype n = std::min<qsizetype>(title.size(), TKey::kUnits);
    for (qsizetype i = 0; i < n; ++i)
        key.words[size_t(i / 4)] |= quint64(Fold(title[i].unicode(), folding)) << (16 * (3 - i % 4));
    return key;
}

}  // namespace

int CompareAsciiUpper(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = Fold(a[i].unicode(), EFolding::AsciiUpper);
        const char16_t y = Fold(b[i].unicode(), EFolding::AsciiUpper);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return int(a.size() > b.size()) - int(a.size() < b.size());
}

std::vector<int> Order(int count, const std::function<QStringView(int)>& titleAt, EFolding folding,
                       bool ascending) {
    const int n = std::max(count, 0);
    std::vector<QStringView> titles(static_cast<size_t>(n));
    const std::unique_ptr<TKey[]> keyStore(new TKey[size_t(n)]);
    TKey* const keys = keyStore.get();
    const auto makeKeys = [&](int first, int last) {
        for (int i = first; i < last; ++i) {
            titles[size_t(i)] = titleAt(i);
            keys[i] = MakeKey(titles[size_t(i)], i, folding);
        }
    };
    const auto less = [&](const TKey& a, const TKey& b) {
        for (size_t w = 0; w < a.words.size(); ++w)
            if (a.words[w] != b.words[w])
                return (a.words[w] < b.words[w]) == ascending;
        // Equal so far: only titles longer than the key can still differ.
        int c = 0;
        if (a.length <= TKey::kUnits || b.length <= TKey::kUnits) {
            c = int(a.length > b.length) - int(a.length < b.length);
        } else {
            const QStringView ta = titles[size_t(a.row)].mid(TKey::kUnits);
            const QStringView tb = titles[size_t(b.row)].mid(TKey::kUnits);
            c = folding == EFolding::AsciiUpper ? CompareAsciiUpper(ta, tb) : ta.compare(tb, Qt::CaseInsensitive);
        }
        return c != 0 ? (c < 0) == ascending : a.row < b.row;
    };
    // No two keys compare equal (the row decides), so the merged halves are in the same order as
    // one sort would give.
    TKey* const middle = keys + n / 2;
    TKey* const end = keys + n;
    std::thread firstHalf;
    if (n >= kParallelRows && std::thread::hardware_concurrency() > 1) {
        try {
            firstHalf = std::thread([&] {
                makeKeys(0, n / 2);
                std::sort(keys, middle, less);
            });
        } catch (const std::system_error&) {
            // No thread to be had: one sort does it all.
        }
    }
    if (firstHalf.joinable()) {
        makeKeys(n / 2, n);
        std::sort(middle, end, less);
        firstHalf.join();
        const std::unique_ptr<TKey[]> merged(new TKey[size_t(n)]);
        std::merge(keys, middle, middle, end, merged.get(), less);
        std::copy(merged.get(), merged.get() + n, keys);
    } else {
        makeKeys(0, n);
        std::sort(keys, end, less);
    }
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = keys[i].row;
    return order;
}

}  // namespace TitleOrder
