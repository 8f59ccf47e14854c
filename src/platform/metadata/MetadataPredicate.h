#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <variant>

// A query over file metadata, as a tree: comparisons of one attribute key with
// one value, joined by AND, OR and NOT. Keys and values are data held in the
// tree; no text is ever parsed into a predicate, so nothing a user types can
// change what a query does. MetadataQuery evaluates it.
//
// Keys understood by the evaluator:
//   kMDItemFSName                file name                     (text)
//   kMDItemTextContent           text of a plain-text file     (text)
//   kMDItemContentTypeTree       the content type and its supertypes (text, "==" tests membership)
//   kMDItemFSContentChangeDate   modification time             (date)
//   kMDItemLastUsedDate          last use from the recent-files list (date)
//   kMDItemIsScreenCapture       1 for a screenshot            (number)
//   kMDItemUserTags              tag names, from the query's reader ("==" tests membership)
class MetadataPredicate {
public:
    enum class Type { comparison, andPredicate, orPredicate, notPredicate };
    enum class Operator { like, equal, notEqual, less, lessOrEqual, greater, greaterOrEqual };

    // "[c]" case-insensitive, "[d]" diacritic-insensitive.
    enum Option { noOptions = 0, caseInsensitive = 1, diacriticInsensitive = 2 };

    using Value = std::variant<QString, QDateTime, qint64>;

    MetadataPredicate() = default;

    static MetadataPredicate comparison(const QString& key, Operator op, Value value, int options = noOptions);
    static MetadataPredicate andPredicate(QList<MetadataPredicate> subpredicates);
    static MetadataPredicate orPredicate(QList<MetadataPredicate> subpredicates);
    static MetadataPredicate notPredicate(MetadataPredicate subpredicate);

    Type type() const { return m_type; }
    const QString& key() const { return m_key; }
    Operator op() const { return m_operator; }
    const Value& value() const { return m_value; }
    int options() const { return m_options; }
    const QList<MetadataPredicate>& subpredicates() const { return m_subpredicates; }

    // A readable form for logs and tests, e.g. kMDItemFSName LIKE[cd] "*a*".
    QString description() const;

    bool operator==(const MetadataPredicate&) const = default;

private:
    Type m_type = Type::comparison;
    QString m_key;
    Operator m_operator = Operator::equal;
    Value m_value;
    int m_options = noOptions;
    QList<MetadataPredicate> m_subpredicates;
};

// Sorting of query results on one attribute (kMDItemLastUsedDate,
// kMDItemFSContentChangeDate or kMDItemFSName).
struct MetadataSort {
    QString key;
    bool ascending = true;
    bool operator==(const MetadataSort&) const = default;
};

namespace MetadataKeys {
inline const QString fsName = QStringLiteral("kMDItemFSName");
inline const QString textContent = QStringLiteral("kMDItemTextContent");
inline const QString contentTypeTree = QStringLiteral("kMDItemContentTypeTree");
inline const QString contentChangeDate = QStringLiteral("kMDItemFSContentChangeDate");
inline const QString lastUsedDate = QStringLiteral("kMDItemLastUsedDate");
inline const QString isScreenCapture = QStringLiteral("kMDItemIsScreenCapture");
inline const QString userTags = QStringLiteral("kMDItemUserTags");
} // namespace MetadataKeys
