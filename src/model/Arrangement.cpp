// Sorting, date grouping and filtering of a pane's items.
#include "model/Arrangement.h"

#include "support/Calendar.h"
#include "support/DateGroup.h"
#include "support/FuzzyMatch.h"
#include "support/NameOrder.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

// Takes the items in `order`, folders ahead of the other items, each part keeping its order.
QList<FileItem> foldersFirst(const QList<FileItem>& items, const std::vector<qsizetype>& order)
{
    QList<FileItem> result;
    result.reserve(items.size());
    for (qsizetype index : order)
        if (items.at(index).isFolder)
            result.append(items.at(index));
    for (qsizetype index : order)
        if (!items.at(index).isFolder)
            result.append(items.at(index));
    return result;
}

std::vector<qsizetype> identityOrder(qsizetype count)
{
    std::vector<qsizetype> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), qsizetype(0));
    return order;
}

// Sort keys of the items' names, computed once per item.
std::vector<QCollatorSortKey> nameKeys(const QList<FileItem>& items)
{
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(items.size()));
    for (const FileItem& item : items)
        keys.push_back(NameOrder::sortKey(item.name));
    return keys;
}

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

template <typename Less>
void stableSortOrder(std::vector<qsizetype>& order, bool ascending, Less less)
{
    if (ascending)
        std::stable_sort(order.begin(), order.end(), less);
    else
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return less(b, a); });
}

} // namespace

QList<FileItem> Arrangement::sorted(QList<FileItem> items, SortKey key, bool ascending)
{
    std::vector<qsizetype> order = identityOrder(items.size());
    switch (key) {
    case SortKey::name: {
        const auto keys = nameKeys(items);
        stableSortOrder(order, ascending, [&](qsizetype a, qsizetype b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
        break;
    }
    case SortKey::kind: {
        const auto ranks = kindRanks(items);
        stableSortOrder(order, ascending, [&](qsizetype a, qsizetype b) { return ranks[size_t(a)] < ranks[size_t(b)]; });
        break;
    }
    case SortKey::modified: {
        std::vector<qint64> times;
        times.reserve(size_t(items.size()));
        for (const FileItem& item : items)
            times.push_back(item.modified.toMSecsSinceEpoch());
        stableSortOrder(order, ascending, [&](qsizetype a, qsizetype b) { return times[size_t(a)] < times[size_t(b)]; });
        break;
    }
    case SortKey::size:
        stableSortOrder(order, ascending, [&](qsizetype a, qsizetype b) {
            return items.at(a).size.value_or(-1) < items.at(b).size.value_or(-1);
        });
        break;
    }
    return foldersFirst(items, order);
}

QList<FileItem> Arrangement::sorted(QList<FileItem> items, const PropertySortValues& values, bool ascending)
{
    std::vector<qsizetype> order = identityOrder(items.size());
    const auto names = nameKeys(items);
    const auto byName = [&](qsizetype a, qsizetype b) { return names[size_t(a)].compare(names[size_t(b)]) < 0; };
    if (values.isEmpty()) {
        std::stable_sort(order.begin(), order.end(), byName);
        return foldersFirst(items, order);
    }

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
    for (qsizetype i = 0; i < items.size(); ++i) {
        const auto found = values.constFind(items.at(i).url);
        if (found == values.constEnd())
            continue;
        Key& key = keys[size_t(i)];
        key.hasValue = true;
        if (found->isNumber() && !std::isnan(found->numberValue())) {
            key.isNumber = true;
            key.number = found->numberValue();
        } else {
            key.text = found->isNumber() ? QStringLiteral("nan") : found->textValue();
            key.collation = NameOrder::sortKey(key.text);
        }
    }

    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const Key& ka = keys[size_t(a)];
        const Key& kb = keys[size_t(b)];
        if (ka.hasValue != kb.hasValue)
            return ka.hasValue;
        if (!ka.hasValue)
            return byName(a, b);
        if (ka.isNumber != kb.isNumber)
            return ascending ? ka.isNumber : kb.isNumber;
        if (ka.isNumber) {
            if (ka.number == kb.number)
                return byName(a, b);
            return ascending ? ka.number < kb.number : ka.number > kb.number;
        }
        if (ka.text == kb.text)
            return byName(a, b);
        const int collated = ka.collation->compare(*kb.collation);
        if (collated == 0)
            return byName(a, b);
        return ascending ? collated < 0 : collated > 0;
    });
    return foldersFirst(items, order);
}

bool Arrangement::operator==(const Arrangement& other) const
{
    if (key != other.key || ascending != other.ascending || groupByDate != other.groupByDate
        || keepsOrder != other.keepsOrder || filter != other.filter || ignored != other.ignored
        || property.has_value() != other.property.has_value())
        return false;
    if (!property)
        return true;
    if (property->size() != other.property->size())
        return false;
    for (auto it = property->cbegin(); it != property->cend(); ++it) {
        const auto found = other.property->constFind(it.key());
        if (found == other.property->cend())
            return false;
        const bool bothNaN = it->isNumber() && found->isNumber() && std::isnan(it->numberValue())
            && std::isnan(found->numberValue());
        if (!bothNaN && !(*it == *found))
            return false;
    }
    return true;
}

QList<FileItem> Arrangement::arranged(const QList<FileItem>& items) const
{
    if (keepsOrder)
        return items;
    if (groupByDate) {
        // Newest first, folders mixed in.
        std::vector<qint64> times;
        times.reserve(size_t(items.size()));
        for (const FileItem& item : items)
            times.push_back(item.modified.toMSecsSinceEpoch());
        std::vector<qsizetype> order = identityOrder(items.size());
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return times[size_t(a)] > times[size_t(b)]; });
        QList<FileItem> result;
        result.reserve(items.size());
        for (qsizetype index : order)
            result.append(items.at(index));
        return result;
    }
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
    Positions result;
    result.reserve(items.size());
    // Walking backwards, a url listed twice ends with its first row.
    for (qsizetype i = items.size() - 1; i >= 0; --i)
        result.insert(items.at(i).url, int(i));
    return result;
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
