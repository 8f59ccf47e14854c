#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

// One Finder tag: a name and a label colour index (0 no colour, 1 to 7 the
// standard labels; other values are carried as read).
struct FinderTag {
    QString name;
    qint64 color = 0;
    bool operator==(const FinderTag&) const = default;
};

// The Finder tags of files, kept in each file's own
// "com.apple.metadata:_kMDItemUserTags" attribute (a property list of
// "name\ncolor" strings), read on demand and cached per folder (at most 64
// folders, the earliest cached leaving first). Main thread only.
class FinderTags final : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 revision READ revision NOTIFY revisionChanged)

public:
    static inline const QString attributeName = QStringLiteral("com.apple.metadata:_kMDItemUserTags");
    static constexpr qsizetype folderLimit = 64;

    static FinderTags& shared();

    using QObject::QObject;

    // Rises after every change of tags; views redraw on its signal.
    qint64 revision() const { return m_revision; }

    // The file's tags in its own order, from the cache or else read and cached.
    QList<FinderTag> tags(const QString& url);

    // Drops the cached tags of the files in `folder`.
    void forget(const QString& folder);

    // The tags stored in the file's attribute, bypassing the cache; empty
    // when it has none or the attribute cannot be read or decoded.
    static QList<FinderTag> read(const QString& url);

    // One stored tag string: the name up to the first line feed, the colour after it.
    static FinderTag parse(const QString& text);

signals:
    void revisionChanged(qint64 revision);

private:
    void store(const QList<FinderTag>& tags, const QString& url, const QString& folder);

    qint64 m_revision = 0;
    QHash<QString, QHash<QString, QList<FinderTag>>> m_cache;
    QStringList m_folderOrder;
};
