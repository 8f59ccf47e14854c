#pragma once

#include "records/FileItem.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

// The row of each url in a shown list. An open-addressed table of rows into
// the list itself (which it shares), so no url is copied and the table is
// one block: cheap to build, look up and free for a hundred thousand rows.
// A url listed twice keeps its first row.
class PositionTable {
public:
    PositionTable() = default;
    // `hashes` holds hash(url) of each item, in list order (the caller may
    // compute them on several threads).
    PositionTable(const QList<FileItem>& items, const std::vector<size_t>& hashes);

    // The table's hash of a url: a multiply-and-mix over its text, several
    // times quicker than qHash's SipHash for the long urls of a folder (the
    // table's look-ups compare urls in full), started from a value drawn at
    // random for each run of the program.
    static size_t hash(QStringView url);

    // Whether the table fell back to Qt's keyed hash: names made so that
    // many share a slot (a folder of hostile names) would otherwise make
    // building and looking up slow down with the square of their count.
    bool isKeyed() const { return m_keyed; }

    std::optional<int> row(const QString& url) const;
    int value(const QString& url, int fallback = -1) const { return row(url).value_or(fallback); }
    bool contains(const QString& url) const { return row(url).has_value(); }
    // The number of distinct urls.
    qsizetype size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }

private:
    struct Slot {
        quint32 tag = 0; // high bits of the url's hash
        qint32 row = -1; // -1: empty
    };

    // How far an entry may lie from its slot before the table is built again with Qt's keyed hash.
    static constexpr size_t probeLimit = 512;
    // Fills the slots from the items' hashes; false when an entry lies too far from its slot.
    bool fill(const std::vector<size_t>& hashes);
    size_t hashOf(const QString& url) const;

    QList<FileItem> m_items;
    std::vector<Slot> m_slots; // a power of two in size, at most half full
    qsizetype m_count = 0;
    bool m_keyed = false;
};
