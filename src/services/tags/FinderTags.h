#pragma once

#include "services/tags/FinderTag.h"
#include "support/Error.h"
#include "support/concurrency/TaskOwner.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <expected>
#include <functional>

// The Finder tags of files, kept in each file's own
// "com.apple.metadata:_kMDItemUserTags" attribute (a property list of
// "name\ncolor" strings), read on demand off the main thread and cached per
// folder (at most 64 folders, the earliest cached leaving first). Tag changes
// register no undo. Main thread only.
class FinderTags final : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 revision READ revision NOTIFY revisionChanged)

public:
    static inline const QString attributeName = QStringLiteral("com.apple.metadata:_kMDItemUserTags");
    static constexpr qsizetype folderLimit = 64;

    // Asks the user for a new tag's name with `message` ("Tag “a.txt” with:");
    // the typed text when the user confirmed, nothing otherwise.
    using NameAsker = std::function<QCoro::Task<std::optional<QString>>(QString message)>;

    static FinderTags& shared();

    using QObject::QObject;

    // Rises after every completed toggle and when read tags enter the cache;
    // views redraw on its signal.
    qint64 revision() const { return m_revision; }

    // The file's tags in its own order, from the cache: the main thread never
    // waits on a file's attributes for them. A file not in the cache answers
    // none while its tags are read on the file-system pool (with the others
    // asked for in the same turn, each once); `revision` rises when they come.
    QList<FinderTag> tags(const QString& url);
    // Whether the cache holds the file's tags.
    bool isCached(const QString& url) const;

    // Drops the cached tags of the files in `folder`.
    void forget(const QString& folder);

    // Every tag in the cache, then the standard labels by index, each name
    // (lower-cased) once, the first seen winning.
    QList<FinderTag> knownTags() const;

    // Whether every file has a tag named like `tag` (false for no files), as
    // far as the cache knows (`tags`).
    bool allHave(const FinderTag& tag, const QStringList& urls);

    // Adds `tag` to every file when one of them lacks it, else removes it from
    // all of them. Stops at the first file that cannot be written: earlier
    // files keep their change, and `revision` stays.
    std::expected<void, Error> toggle(const FinderTag& tag, const QStringList& urls);

    // As `toggle`, or with `forceOn` only adding the tag to the files that lack
    // it; a failure shows the toast "Couldn't change the tags". Returns at
    // once: the files are read and written on the pool, and the cache and
    // `revision` follow when they answer. The write is file work: quitting
    // waits for it (TaskOwner::waitForRunningWork).
    void apply(const FinderTag& tag, const QStringList& urls, bool forceOn);

    // Asks for a tag name ("New Tag") and applies the tag to the files; returns at once.
    void addNewTag(const QStringList& urls);

    // The dialog behind `addNewTag`, installed at start-up; without one nothing is asked.
    static void setNameAsker(NameAsker asker);
    // The message of the New Tag dialog for `urls`.
    static QString newTagMessage(const QStringList& urls);

    // The seven standard labels in the order 6, 7, 5, 2, 4, 3, 1, each with its index as colour.
    static QList<FinderTag> standard();

    // The tags stored in the file's attribute, bypassing the cache; empty
    // when it has none or the attribute cannot be read or decoded.
    static QList<FinderTag> read(const QString& url);

    // Stores the tags in the file's own attribute, removing it for an empty list.
    static std::expected<void, Error> write(const QList<FinderTag>& tags, const QString& url);

    // One stored tag string: the name up to the first line feed, the colour after it.
    static FinderTag parse(const QString& text) { return FinderTagCodec::parse(text); }

signals:
    void revisionChanged(qint64 revision);

private:
    // What a change of tags wrote, starting from each file's own attribute:
    // each file's new tags, how many toggles ended (each raises `revision`),
    // and the failure that stopped it. Any thread.
    struct Change {
        QList<std::pair<QString, QList<FinderTag>>> written;
        qint64 toggles = 0;
        std::optional<Error> failure;
    };
    static Change changed(const FinderTag& tag, const QStringList& urls, bool forceOn);
    // `changed` on the pool.
    static QCoro::Task<Change> changedOnPool(FinderTag tag, QStringList urls, bool forceOn);
    // Caches what `change` wrote and raises the revision (main thread).
    void take(const Change& change);
    void store(const QList<FinderTag>& tags, const QString& url, const QString& folder);
    // The file's tags from the cache, else read now: what a change starts from.
    QList<FinderTag> currentTags(const QString& url);
    // `allHave`, from `currentTags` when `now`.
    bool allCarry(const FinderTag& tag, const QStringList& urls, bool now);
    // Reads the files asked for in this turn on the pool, and caches what they hold.
    void readAsked();
    QCoro::Task<> runNewTagDialog(QStringList urls);

    qint64 m_revision = 0;
    QHash<QString, QHash<QString, QList<FinderTag>>> m_cache;
    QStringList m_folderOrder;
    QStringList m_asked;               // files to read in the next background read
    QSet<QString> m_reading;           // files asked for or being read
    QHash<QString, quint64> m_forgets; // how often each folder was forgotten
    // The New Tag questions, kept until answered.
    TaskOwner m_questions;
    // The changes started, run to their end.
    TaskOwner m_changes;
};
