#pragma once

#include "model/pane/PositionTable.h"
#include "records/FileItem.h"
#include "records/SortKey.h"
#include "services/git/RepoStatus.h"
#include "services/properties/PropertyValue.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

struct Shown;

// One date-group heading: its title and the number of rows under it.
struct Heading {
    QString title;
    int count = 0;
    bool operator==(const Heading&) const = default;
};

// Every setting the arrangement of a pane's list depends on, taken on the
// main thread and handed to background work as a copy, with the pure
// functions that sort, filter and head a list by it. Any thread.
struct Arrangement {
    // Row of each url in a shown list.
    using Positions = PositionTable;
    // Date-group headings by the row they stand above.
    using Headings = QMap<int, Heading>;
    // Property values to sort by, by item url.
    using PropertySortValues = QHash<QString, PropertyValue::SortValue>;
    // Properties by file path, as the property store caches them.
    using PropertyValues = QHash<QString, QHash<QString, PropertyValue>>;

    // A sort by one property: its key and type, and the store's values as
    // they were when the sort was asked for (a shared copy, not a deep one).
    // The sort values are taken from them on the thread that sorts.
    struct PropertyOrder {
        QString key;
        PropertyType type = PropertyType::text;
        PropertyValues values;
        // The store's revision of `values`: equal revisions hold equal values.
        qint64 revision = 0;
        bool operator==(const PropertyOrder& other) const
        {
            return key == other.key && type == other.type && revision == other.revision;
        }
    };

    SortKey key = SortKey::name;
    bool ascending = true;
    bool groupByDate = false;
    bool keepsOrder = false;
    QString filter;
    IgnoredPaths ignored;
    std::optional<PropertyOrder> property;

    bool operator==(const Arrangement& other) const = default;

    // The items in this order: as given when it keeps the order, newest
    // first when grouped by date, else by the property values or the key.
    QList<FileItem> arranged(const QList<FileItem>& items) const;
    // The items whose names match the filter and that are not ignored.
    QList<FileItem> filtered(const QList<FileItem>& items) const;
    // Filters a sorted list and builds its positions and headings.
    Shown shown(const QList<FileItem>& sortedItems, const QDateTime& now) const;

    // Lists of this many items or more are sorted on several threads, in
    // exactly the order one thread gives.
    static constexpr qsizetype parallelThreshold = 8192;

    // Stable sorts with folders ahead of the other items. `parallelFrom`
    // moves the threshold (tests compare both ways on one list).
    static QList<FileItem> sorted(const QList<FileItem>& items, SortKey key, bool ascending,
                                  qsizetype parallelFrom = parallelThreshold);
    static QList<FileItem> sorted(const QList<FileItem>& items, const PropertySortValues& values, bool ascending,
                                  qsizetype parallelFrom = parallelThreshold);
    static QList<FileItem> sorted(const QList<FileItem>& items, const PropertyOrder& order, bool ascending,
                                  qsizetype parallelFrom = parallelThreshold);
    // Newest first, folders mixed in, as a list grouped by date shows them.
    static QList<FileItem> newestFirst(const QList<FileItem>& items, qsizetype parallelFrom = parallelThreshold);
    // The date-group headings of a list, from `now` in the current calendar.
    static Headings headings(const QList<FileItem>& items, const QDateTime& now);
    // The row of each url; a url listed twice keeps its first row.
    static Positions positions(const QList<FileItem>& items);
};

// The result of one arrangement: what the pane shows.
struct Shown {
    QList<FileItem> items;
    Arrangement::Positions positions;
    Arrangement::Headings headings;
};
