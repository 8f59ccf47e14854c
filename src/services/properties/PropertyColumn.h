#pragma once

#include "records/FileItem.h"
#include "services/properties/PropertyNames.h"
#include "services/properties/PropertyValue.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

class FileProperties;

// One property of one folder as the property views draw it: its key, its
// type, its options (select and list properties only) and the folder's
// stored option colours for the key. A snapshot of the store, rebuilt each
// time a view is built; identified by its key. Main thread.
struct PropertyColumn {
    QString key;
    PropertyType type = PropertyType::text;
    QStringList options;
    QHash<QString, qint64> colors;

    bool operator==(const PropertyColumn& other) const
    {
        return key == other.key && type == other.type && options == other.options && colors == other.colors;
    }

    // The column of `key` in `folder`: the store's type for it and, for a
    // select or list property, the declared options followed by those found
    // on the items; the colours the folder stores for the key.
    static PropertyColumn make(const QString& key, const QString& folder, const QList<FileItem>& items);
    static PropertyColumn make(const QString& key, const QString& folder, const QList<FileItem>& items,
                               const FileProperties& store);
    // The columns of several keys, in their order, in one pass over the items.
    static QList<PropertyColumn> make(const QStringList& keys, const QString& folder, const QList<FileItem>& items,
                                      const FileProperties& store);
    // The same from the store's findings on the items (`FileProperties::cached`).
    static QList<PropertyColumn> make(const QStringList& keys, const QString& folder,
                                      const QList<const QHash<QString, PropertyValue>*>& cached,
                                      const FileProperties& store);

    // An option's colour index, never negative: the stored colour (a negative
    // stored index, possible only in a hand-edited file, counts as 0), else the
    // position of the first equal option, else the text's hash.
    qint64 colorIndex(const QString& text) const;

    // The hash of a text that is no option: h = h × 31 + scalar over its
    // Unicode scalars, wrapping in 64 bits, then its magnitude. The one
    // magnitude that does not fit (2^63) gives its remainder modulo 9, so the
    // drawn entry is the same as the true magnitude's.
    static qint64 hashIndex(const QString& text);

    // The fill of a colour index: palette entry index modulo 9 (a negative
    // index draws entry 0), the dark fill in the dark appearance.
    static QColor fill(qint64 index, bool dark);

    // The first position of each option, made on first use for a long list
    // of options (a list property's options gather every entry of the folder),
    // so that a row of chips does not search the whole list per chip. Not
    // part of the column's value.
    struct OptionPositions {
        QStringList of;
        // Each distinct option with its first position, in the options'
        // text order for a binary search (short texts hash slowly; see
        // FileProperties::pick).
        QList<std::pair<QString, qsizetype>> at;
    };
    static constexpr qsizetype indexedFrom = 16;
    mutable std::shared_ptr<const OptionPositions> optionPositions{};
};
