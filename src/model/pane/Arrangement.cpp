// Sorting, date grouping and filtering of a pane's items.
#include "model/pane/Arrangement.h"

#include "support/Calendar.h"
#include "support/DateGroup.h"
#include "support/FuzzyMatch.h"
#include "support/NameOrder.h"
#include "support/concurrency/ParallelLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numeric>
#include <vector>

namespace {

// Items (or merge output) handled by one iteration of a parallel step.
constexpr size_t arrangeBatch = 4096;

QThreadPool& arrangePool()
{
    static QThreadPool* pool = &ThreadPools::pool(ThreadPools::Pool::arrangementSorters);
    return *pool;
}

// Runs body(first, end) over [0, count) in batches, on several threads when
// `parallel`, else on the calling thread in one piece.
void forEachArrangeBatch(size_t count, bool parallel, const std::function<void(size_t, size_t)>& body)
{
    if (!parallel || count <= arrangeBatch) {
        body(0, count);
        return;
    }
    ParallelLoop::perform(arrangePool(), (count + arrangeBatch - 1) / arrangeBatch, [&](size_t batch) {
        const size_t first = batch * arrangeBatch;
        body(first, std::min(count, first + arrangeBatch));
    });
}

// The items in `order`. Each item is copy-constructed straight into its
// place in the new list (no empty items first), on several threads when
// `parallel`.
QList<FileItem> gathered(const QList<FileItem>& items, const std::vector<qsizetype>& order, bool parallel)
{
    const qsizetype count = qsizetype(order.size());
    if (count == 0)
        return {};
    QArrayDataPointer<FileItem> block(QTypedArrayData<FileItem>::allocate(count));
    // No huge pages here, unlike the reader's buffers: the copy comes on top
    // of a read that has just taken the free memory's large blocks, and a huge
    // page the kernel must find (compacting) or zero at first touch cost a
    // million-item load far more than the small pages the copy's threads
    // fault in side by side.
    FileItem* out = block.data();
    const FileItem* in = items.constData();
    // Copying an item only takes references to its shared texts: nothing here
    // throws. The items lie scattered, and so do their texts, whose counts the
    // copy raises: each is fetched a few items ahead, the item first, then its
    // texts.
    constexpr size_t itemAhead = 16;
    constexpr size_t textsAhead = 8;
    const auto prefetchTexts = [](const FileItem& item) {
        for (const QString* text : {&item.url, &item.name})
            if (const auto* header = const_cast<QString*>(text)->data_ptr().d_ptr())
                __builtin_prefetch(header, 1);
    };
    forEachArrangeBatch(order.size(), parallel, [&](size_t first, size_t end) {
        // Every item of a kind shares its kind text: each batch copies its
        // items with kind texts of its own, so that the threads do not all
        // raise one text's count (a few kinds, looked up in a short list).
        constexpr size_t ownKindsAtMost = 16;
        std::vector<std::pair<const QChar*, QString>> ownKinds;
        ownKinds.reserve(ownKindsAtMost);
        const auto ownKind = [&](const QString& kind) -> const QString* {
            if (!const_cast<QString&>(kind).data_ptr().d_ptr())
                return nullptr; // a text without a count
            for (const auto& [shared, own] : ownKinds)
                if (shared == kind.constData())
                    return &own;
            if (ownKinds.size() == ownKindsAtMost)
                return nullptr;
            ownKinds.emplace_back(kind.constData(), QString(kind.constData(), kind.size()));
            return &ownKinds.back().second;
        };
        for (size_t i = first; i < end; ++i) {
            if (i + itemAhead < end) {
                const char* ahead = reinterpret_cast<const char*>(in + order[i + itemAhead]);
                for (size_t line = 0; line < sizeof(FileItem); line += 64)
                    __builtin_prefetch(ahead + line);
            }
            if (i + textsAhead < end)
                prefetchTexts(in[order[i + textsAhead]]);
            const FileItem& item = in[order[i]];
            if (const QString* kind = parallel ? ownKind(item.kind) : nullptr)
                new (out + i) FileItem(item, *kind);
            else
                new (out + i) FileItem(item);
        }
    });
    block.size = count;
    return QList<FileItem>(std::move(block));
}

// Takes the items in `order`, folders ahead of the other items, each part
// keeping its order. `isFolder(i)` tells whether item i is a folder.
template <typename IsFolder>
QList<FileItem> foldersFirst(const QList<FileItem>& items, const std::vector<qsizetype>& order, bool parallel,
                             const IsFolder& isFolder)
{
    std::vector<qsizetype> placed;
    placed.reserve(order.size());
    for (qsizetype index : order)
        if (isFolder(index))
            placed.push_back(index);
    for (qsizetype index : order)
        if (!isFolder(index))
            placed.push_back(index);
    return gathered(items, placed, parallel);
}

QList<FileItem> foldersFirst(const QList<FileItem>& items, const std::vector<qsizetype>& order, bool parallel)
{
    return foldersFirst(items, order, parallel, [&](qsizetype index) { return items.at(index).isFolder; });
}

std::vector<qsizetype> identityOrder(qsizetype count)
{
    std::vector<qsizetype> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), qsizetype(0));
    return order;
}

// Makes store(i, block) for each i in [0, count), in batches on several
// threads when `parallel`, each batch putting its name keys in a block of its
// own. The blocks hold the keys' memory: they are freed at once, in a few
// pieces, instead of key by key.
template <typename Store>
std::vector<NameOrder::KeyBlock> nameKeys(size_t count, bool parallel, const Store& store)
{
    std::vector<NameOrder::KeyBlock> blocks(std::max<size_t>(1, (count + arrangeBatch - 1) / arrangeBatch));
    forEachArrangeBatch(count, parallel, [&](size_t first, size_t end) {
        NameOrder::KeyBlock& block = blocks[first / arrangeBatch];
        for (size_t i = first; i < end; ++i)
            store(i, block);
    });
    return blocks;
}

// An item's name key beside its place in the list, sorted as one: the keys'
// leading bytes settle most comparisons without a look elsewhere.
struct NamedItem {
    NameOrder::PackedKey key;
    qsizetype index = 0;
};

// The items in name order, and whether each is a folder.
struct NameSorted {
    std::vector<qsizetype> order;
    std::vector<char> isFolder; // by item index
};

// The rank of each item's kind text in name order; equal kinds share a rank.
std::vector<int> kindRanks(const QList<FileItem>& items)
{
    QHash<QString, int> rankOf;
    for (const FileItem& item : items)
        rankOf.insert(item.kind, 0);
    QStringList kinds = rankOf.keys();
    std::sort(kinds.begin(), kinds.end(), NameOrder::lessThan);
    int rank = 0;
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        if (i > 0 && NameOrder::compare(kinds.at(i - 1), kinds.at(i)) != 0)
            ++rank;
        rankOf[kinds.at(i)] = rank;
    }
    std::vector<int> ranks;
    ranks.reserve(size_t(items.size()));
    for (const FileItem& item : items)
        ranks.push_back(rankOf.value(item.kind));
    return ranks;
}

// The split of a stable merge of a and b at output position `at`: the number
// of items taken from a (the rest from b), ties going to a as std::merge does.
template <typename T, typename Less>
size_t mergeSplit(const T* a, size_t aSize, const T* b, size_t bSize, size_t at, Less& less)
{
    size_t low = at > bSize ? at - bSize : 0;
    size_t high = std::min(at, aSize);
    while (low < high) {
        const size_t i = low + (high - low) / 2; // candidate count from a; j = at - i from b
        const size_t j = at - i;
        // Too few from a when a[i] goes before b[j - 1].
        if (j > 0 && !less(b[j - 1], a[i]))
            low = i + 1;
        else
            high = i;
    }
    return low;
}

// A stable sort of `order`: runs sorted on several threads, then merged in
// rounds, each merge split into independent pieces. The same order as
// std::stable_sort, which the calling thread uses below the threshold.
template <typename T, typename Less>
void stableSortOrder(std::vector<T>& order, bool parallel, Less less)
{
    const size_t count = order.size();
    if (!parallel || count <= 2 * arrangeBatch) {
        std::stable_sort(order.begin(), order.end(), less);
        return;
    }
    const size_t runs = std::min<size_t>(64, (count + arrangeBatch - 1) / arrangeBatch);
    std::vector<size_t> bounds(runs + 1);
    for (size_t r = 0; r <= runs; ++r)
        bounds[r] = count * r / runs;
    ParallelLoop::perform(arrangePool(), runs, [&](size_t r) {
        std::stable_sort(order.begin() + qsizetype(bounds[r]), order.begin() + qsizetype(bounds[r + 1]), less);
    });

    std::vector<T> buffer(count);
    T* from = order.data();
    T* to = buffer.data();
    for (size_t width = 1; width < runs; width *= 2) {
        // Each pair of neighbouring runs merges into one, in pieces of about one batch.
        struct Piece {
            size_t first, middle, end, outFirst, outEnd;
        };
        std::vector<Piece> pieces;
        for (size_t left = 0; left < runs; left += 2 * width) {
            const size_t first = bounds[left];
            const size_t middle = bounds[std::min(runs, left + width)];
            const size_t end = bounds[std::min(runs, left + 2 * width)];
            for (size_t out = first; out < end; out += arrangeBatch)
                pieces.push_back({first, middle, end, out, std::min(end, out + arrangeBatch)});
        }
        ParallelLoop::perform(arrangePool(), pieces.size(), [&](size_t p) {
            const Piece& piece = pieces[p];
            const T* a = from + piece.first;
            const T* b = from + piece.middle;
            const size_t aSize = piece.middle - piece.first;
            const size_t bSize = piece.end - piece.middle;
            const size_t aFirst = mergeSplit(a, aSize, b, bSize, piece.outFirst - piece.first, less);
            const size_t aEnd = mergeSplit(a, aSize, b, bSize, piece.outEnd - piece.first, less);
            const size_t bFirst = piece.outFirst - piece.first - aFirst;
            const size_t bEnd = piece.outEnd - piece.first - aEnd;
            std::merge(a + aFirst, a + aEnd, b + bFirst, b + bEnd, to + piece.outFirst, less);
        });
        std::swap(from, to);
    }
    if (from != order.data())
        std::copy(from, from + count, order.data());
}

template <typename T, typename Less>
void stableSortOrder(std::vector<T>& order, bool ascending, bool parallel, Less less)
{
    if (ascending)
        stableSortOrder(order, parallel, less);
    else
        stableSortOrder(order, parallel, [&](const T& a, const T& b) { return less(b, a); });
}

NameSorted sortedByName(const QList<FileItem>& items, bool ascending, bool parallel)
{
    NameSorted result;
    const size_t count = size_t(items.size());
    std::vector<const char*> keys(count);
    result.isFolder.resize(count);
    // The leading bytes every key shares (a folder of "IMG_1234"s) settle no
    // comparison: the packed keys start after them. Each batch finds how many
    // of the first key's bytes its own keys share.
    NameOrder::KeyBlock firstBlock;
    const char* firstKey = count > 0 ? firstBlock.key(items.first().name) : "";
    std::vector<size_t> sharedByBatch(std::max<size_t>(1, (count + arrangeBatch - 1) / arrangeBatch), std::strlen(firstKey));
    const auto blocks = nameKeys(count, parallel, [&](size_t i, NameOrder::KeyBlock& block) {
        const FileItem& item = items.at(qsizetype(i));
        keys[i] = block.key(item.name);
        result.isFolder[i] = item.isFolder;
        size_t& shared = sharedByBatch[i / arrangeBatch];
        shared = NameOrder::sharedLength(firstKey, keys[i], shared);
    });
    const size_t shared = *std::min_element(sharedByBatch.begin(), sharedByBatch.end());

    std::vector<NamedItem> named(count);
    forEachArrangeBatch(count, parallel, [&](size_t first, size_t end) {
        for (size_t i = first; i < end; ++i)
            named[i] = {NameOrder::packed(keys[i], shared), qsizetype(i)};
    });
    // Stable: names the keys find equal keep their order in the list.
    stableSortOrder(named, ascending, parallel,
                    [](const NamedItem& a, const NamedItem& b) { return a.key.compare(b.key) < 0; });
    result.order.resize(count);
    forEachArrangeBatch(count, parallel, [&](size_t first, size_t end) {
        for (size_t i = first; i < end; ++i)
            result.order[i] = named[i].index;
    });
    return result;
}

// The items in name order, folders first.
QList<FileItem> foldersFirstByName(const QList<FileItem>& items, bool ascending, bool parallel)
{
    const NameSorted byName = sortedByName(items, ascending, parallel);
    return foldersFirst(items, byName.order, parallel, [&](qsizetype i) { return byName.isFolder[size_t(i)] != 0; });
}

} // namespace

QList<FileItem> Arrangement::sorted(const QList<FileItem>& items, SortKey key, bool ascending, qsizetype parallelFrom)
{
    const bool parallel = items.size() >= parallelFrom;
    if (key == SortKey::name)
        return foldersFirstByName(items, ascending, parallel);
    std::vector<qsizetype> order = identityOrder(items.size());
    switch (key) {
    case SortKey::name: // sorted above
        break;
    case SortKey::kind: {
        const auto ranks = kindRanks(items);
        stableSortOrder(order, ascending, parallel, [&](qsizetype a, qsizetype b) { return ranks[size_t(a)] < ranks[size_t(b)]; });
        break;
    }
    case SortKey::modified: {
        std::vector<qint64> times(size_t(items.size()));
        forEachArrangeBatch(times.size(), parallel, [&](size_t first, size_t end) {
            for (size_t i = first; i < end; ++i)
                times[i] = items.at(qsizetype(i)).modified.toMSecsSinceEpoch();
        });
        stableSortOrder(order, ascending, parallel, [&](qsizetype a, qsizetype b) { return times[size_t(a)] < times[size_t(b)]; });
        break;
    }
    case SortKey::size: {
        std::vector<qint64> sizes;
        sizes.reserve(size_t(items.size()));
        for (const FileItem& item : items)
            sizes.push_back(item.size.value_or(-1));
        stableSortOrder(order, ascending, parallel, [&](qsizetype a, qsizetype b) { return sizes[size_t(a)] < sizes[size_t(b)]; });
        break;
    }
    }
    return foldersFirst(items, order, parallel);
}

namespace {

// Sorts by the value `valueAt(i)` gives for item i (none: the item has no
// value), each value turned into a sort key once. `valueAt` is called on
// several threads when `parallel`.
template <typename ValueAt>
QList<FileItem> sortedByProperty(const QList<FileItem>& items, bool ascending, bool parallel, bool anyValues,
                                 const ValueAt& valueAt)
{
    if (!anyValues)
        return foldersFirstByName(items, true, parallel);
    std::vector<qsizetype> order = identityOrder(items.size());

    // A total order (has a value, number before text, the value, then the
    // name), so the sort is well defined; a NaN sorts as the text "nan".
    struct Key {
        bool hasValue = false;
        bool isNumber = false;
        double number = 0;
        QString text;
        std::optional<QCollatorSortKey> collation;
    };
    std::vector<Key> keys(size_t(items.size()));
    forEachArrangeBatch(keys.size(), parallel, [&](size_t first, size_t end) {
        for (size_t i = first; i < end; ++i) {
            const std::optional<PropertyValue::SortValue> found = valueAt(qsizetype(i));
            if (!found)
                continue;
            Key& key = keys[i];
            key.hasValue = true;
            if (found->isNumber() && !std::isnan(found->numberValue())) {
                key.isNumber = true;
                key.number = found->numberValue();
            } else {
                key.text = found->isNumber() ? QStringLiteral("nan") : found->textValue();
                key.collation = NameOrder::sortKey(key.text);
            }
        }
    });

    // First by the values alone; then each run of equal values by name. Only
    // the items in such runs need their names' collation keys.
    const auto byValue = [&](qsizetype a, qsizetype b) {
        const Key& ka = keys[size_t(a)];
        const Key& kb = keys[size_t(b)];
        if (ka.hasValue != kb.hasValue)
            return ka.hasValue;
        if (!ka.hasValue)
            return false;
        if (ka.isNumber != kb.isNumber)
            return ascending ? ka.isNumber : kb.isNumber;
        if (ka.isNumber)
            return ascending ? ka.number < kb.number : ka.number > kb.number;
        if (ka.text == kb.text)
            return false;
        const int collated = ka.collation->compare(*kb.collation);
        return ascending ? collated < 0 : collated > 0;
    };
    stableSortOrder(order, parallel, byValue);

    std::vector<std::pair<size_t, size_t>> runs; // [first, end) in `order`
    std::vector<qsizetype> tied;                 // the items of those runs
    for (size_t first = 0; first < order.size();) {
        size_t end = first + 1;
        while (end < order.size() && !byValue(order[first], order[end]))
            ++end;
        if (end - first > 1) {
            runs.emplace_back(first, end);
            tied.insert(tied.end(), order.begin() + qsizetype(first), order.begin() + qsizetype(end));
        }
        first = end;
    }
    if (!runs.empty()) {
        std::vector<NameOrder::PackedKey> names(size_t(items.size()));
        const auto blocks = nameKeys(tied.size(), parallel, [&](size_t i, NameOrder::KeyBlock& block) {
            names[size_t(tied[i])] = NameOrder::packed(block.key(items.at(tied[i]).name));
        });
        const auto byName = [&](qsizetype a, qsizetype b) { return names[size_t(a)].compare(names[size_t(b)]) < 0; };
        for (const auto& [first, end] : runs) {
            std::vector<qsizetype> run(order.begin() + qsizetype(first), order.begin() + qsizetype(end));
            stableSortOrder(run, parallel, byName);
            std::copy(run.begin(), run.end(), order.begin() + qsizetype(first));
        }
    }
    return foldersFirst(items, order, parallel);
}

} // namespace

QList<FileItem> Arrangement::sorted(const QList<FileItem>& items, const PropertySortValues& values, bool ascending,
                                    qsizetype parallelFrom)
{
    return sortedByProperty(items, ascending, items.size() >= parallelFrom, !values.isEmpty(),
                            [&](qsizetype i) -> std::optional<PropertyValue::SortValue> {
                                const auto found = values.constFind(items.at(i).url);
                                if (found == values.constEnd())
                                    return std::nullopt;
                                return *found;
                            });
}

QList<FileItem> Arrangement::sorted(const QList<FileItem>& items, const PropertyOrder& order, bool ascending,
                                    qsizetype parallelFrom)
{
    const PropertyValues& values = order.values;
    return sortedByProperty(items, ascending, items.size() >= parallelFrom, !values.isEmpty(),
                            [&](qsizetype i) -> std::optional<PropertyValue::SortValue> {
                                const auto file = values.constFind(items.at(i).url);
                                if (file == values.constEnd())
                                    return std::nullopt;
                                const auto value = file->constFind(order.key);
                                if (value == file->constEnd())
                                    return std::nullopt;
                                return value->sortKey(order.type);
                            });
}

QList<FileItem> Arrangement::newestFirst(const QList<FileItem>& items, qsizetype parallelFrom)
{
    const bool parallel = items.size() >= parallelFrom;
    std::vector<qint64> times(size_t(items.size()));
    forEachArrangeBatch(times.size(), parallel, [&](size_t first, size_t end) {
        for (size_t i = first; i < end; ++i)
            times[i] = items.at(qsizetype(i)).modified.toMSecsSinceEpoch();
    });
    std::vector<qsizetype> order = identityOrder(items.size());
    stableSortOrder(order, parallel, [&](qsizetype a, qsizetype b) { return times[size_t(a)] > times[size_t(b)]; });
    return gathered(items, order, parallel);
}

QList<FileItem> Arrangement::arranged(const QList<FileItem>& items) const
{
    if (keepsOrder)
        return items;
    if (groupByDate)
        return newestFirst(items);
    if (property)
        return sorted(items, *property, ascending);
    return sorted(items, key, ascending);
}

QList<FileItem> Arrangement::filtered(const QList<FileItem>& items) const
{
    const bool filtering = !filter.isEmpty();
    const bool hiding = !ignored.isEmpty();
    if (!filtering && !hiding)
        return items;
    QList<FileItem> result;
    for (const FileItem& item : items) {
        if (filtering && !FuzzyMatch::score(filter, item.name))
            continue;
        if (hiding && ignored.contains(item.url))
            continue;
        result.append(item);
    }
    return result;
}

Arrangement::Headings Arrangement::headings(const QList<FileItem>& items, const QDateTime& now)
{
    Headings result;
    if (items.isEmpty())
        return result;
    const Calendar calendar = Calendar::current();
    const auto titleAt = [&](qsizetype i) { return DateGroup::title(items.at(i).modified, now, calendar); };

    // A list sorted newest first holds each group in one run: find each run's
    // end by galloping instead of titling every item.
    bool newestFirst = true;
    for (qsizetype i = 1; i < items.size() && newestFirst; ++i)
        newestFirst = items.at(i - 1).modified >= items.at(i).modified;

    qsizetype first = 0;
    while (first < items.size()) {
        const QString title = titleAt(first);
        qsizetype end = first + 1; // one past the run's last item
        if (newestFirst) {
            qsizetype step = 1;
            qsizetype known = first; // last index known to carry `title`
            while (known + step < items.size() && titleAt(known + step) == title) {
                known += step;
                step *= 2;
            }
            qsizetype low = known + 1, high = std::min(known + step, items.size()); // the run ends in [low, high]
            while (low < high) {
                const qsizetype middle = low + (high - low) / 2;
                if (titleAt(middle) == title)
                    low = middle + 1;
                else
                    high = middle;
            }
            end = low;
        } else {
            while (end < items.size() && titleAt(end) == title)
                ++end;
        }
        result.insert(int(first), Heading{title, int(end - first)});
        first = end;
    }
    return result;
}

Arrangement::Positions Arrangement::positions(const QList<FileItem>& items)
{
    std::vector<size_t> hashes(size_t(items.size()));
    forEachArrangeBatch(hashes.size(), items.size() >= parallelThreshold, [&](size_t first, size_t end) {
        // The urls' texts lie scattered: each is fetched a few items ahead.
        constexpr size_t textAhead = 8;
        for (size_t i = first; i < end; ++i) {
            if (i + textAhead < end)
                __builtin_prefetch(items.at(qsizetype(i + textAhead)).url.constData());
            hashes[i] = PositionTable::hash(items.at(qsizetype(i)).url);
        }
    });
    return PositionTable(items, hashes);
}

Shown Arrangement::shown(const QList<FileItem>& sortedItems, const QDateTime& now) const
{
    Shown result;
    result.items = filtered(sortedItems);
    result.positions = positions(result.items);
    if (groupByDate)
        result.headings = headings(result.items, now);
    return result;
}
