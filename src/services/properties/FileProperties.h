#pragma once

#include "records/FileItem.h"
#include "services/properties/PropertyFilter.h"
#include "services/properties/PropertyValue.h"
#include "support/Error.h"
#include "support/concurrency/CancelFlag.h"
#include "support/concurrency/TaskOwner.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

class UndoManager;

// The store of custom file properties: the values read from files so far (by
// file path), a change counter views redraw on, and the per-folder settings of
// the database views, saved in columns.json. Properties live in the files
// themselves: a Markdown note's front matter, or else the extended attribute
// "user.app.tollin.properties#S" as a JSON object. Main thread only, apart
// from the static readers and `write`.
class FileProperties : public QObject {
    Q_OBJECT
public:
    // A folder's settings of its database views.
    struct FolderColumns {
        QStringList shown;                       // property columns, in display order
        QHash<QString, PropertyType> types;      // declared types by key
        QHash<QString, QStringList> options;     // declared options by key, in the user's order
        bool hidesModified = false;
        bool hidesSize = false;
        bool showsKind = false;
        std::optional<QHash<QString, double>> widths;      // by column key; "" is the Name column
        std::optional<QString> layout;                     // none: table; "board", "gallery", "calendar"
        std::optional<QString> groupBy;                    // the board's select property
        std::optional<QList<PropertyFilter>> filters;
        std::optional<QHash<QString, QHash<QString, qint64>>> optionColors; // key → option → colour index
        std::optional<QString> calendarBy;                 // the calendar's date property

        bool operator==(const FolderColumns&) const = default;

        // The stored width of a column, else 280 for the Name column ("") and 170 for any other.
        double width(const QString& key) const;

        // The settings object of columns.json: required members always, optional ones when present.
        QJsonObject toJson() const;
        // Fails on a missing required member, a value of another type or an unknown type name.
        static std::expected<FolderColumns, Error> fromJson(const QJsonValue& json);
    };

    using Properties = QHash<QString, PropertyValue>;
    using Values = QHash<QString, Properties>;

    // Calls `found(k, value)` for each of `keys` that `properties` holds. Qt
    // hashes a text under eight characters, as most property names are, many
    // times slower than a longer one on processors with VAES, so a file's few
    // values are compared by name in one walk rather than looked up per key.
    template <typename Found>
    static void pick(const Properties& properties, const QStringList& keys, Found&& found)
    {
        if (properties.size() > pickWalkLimit) {
            for (qsizetype k = 0; k < keys.size(); ++k) {
                const auto value = properties.constFind(keys.at(k));
                if (value != properties.constEnd())
                    found(k, *value);
            }
            return;
        }
        for (auto value = properties.cbegin(); value != properties.cend(); ++value)
            for (qsizetype k = keys.indexOf(value.key()); k >= 0; k = keys.indexOf(value.key(), k + 1))
                found(k, *value);
    }
    static constexpr qsizetype pickWalkLimit = 32;

    // What one write did to one file, as the bytes of the store it uses: the
    // note's whole text, or the attribute's JSON (none: no attribute). Undo
    // and redo put one side back where the file still holds the other.
    struct StoredChange {
        QString path;
        bool isNote = false;
        std::optional<QByteArray> before;
        std::optional<QByteArray> after;

        StoredChange reversed() const { return {path, isNote, after, before}; }
        bool changes() const { return before != after; }
    };
    // Shows a failed edit to the user: title, message and symbol name.
    using FailureDialog = std::function<void(const QString& title, const QString& message, const QString& symbol)>;

    // The attribute's name as the design names it; Linux stores it as "user." + this.
    static inline const QString attributeName = QStringLiteral("app.tollin.properties#S");
    // A load that leaves more files cached than this keeps only its own.
    static constexpr qsizetype defaultCacheLimit = 20000;
    // How many files a part of a load reads after the first part, and how
    // many parts are read at once.
    static constexpr qsizetype loadPartSize = 1000;
    static constexpr int loadPartsAtOnce = 3;
    // How much of a note is read for its front matter.
    static constexpr qsizetype frontMatterReadLimit = 16384;

    // The store, reading $XDG_DATA_HOME/Tollin/columns.json on first use.
    static FileProperties& shared();
    // A store whose settings live in `columnsFile` (tests; the program uses `shared()`).
    explicit FileProperties(QString columnsFile, QObject* parent = nullptr);

    // Cached properties by file path; a file whose properties were not loaded, or that has none, has no entry.
    const Values& values() const { return m_values; }
    // Whether the last read of the file found properties it can't read (a
    // note's front matter this reader does not understand); such a file is
    // never written. Changes with `revision`.
    bool isUnreadable(const QString& url) const { return m_unreadable.contains(url); }
    // Rises after every change of cached values.
    qint64 revision() const { return m_revision; }
    // Settings by folder key.
    const QHash<QString, FolderColumns>& folders() const { return m_folders; }

    // Reads the items' properties off the main thread and merges them into
    // `values` (a file without properties leaves the cache), in parts: the
    // items of `first` (the rows in view) on their own, then the other items
    // in parts of `loadPartSize`, each merged as it arrives (parts that
    // arrive together are merged at once). Once `cancel` is raised no further
    // part is read or applied. With `waitForFirst` the caller's thread waits up
    // to that long for the `first` items and, when they came in time, they are
    // merged before the call returns (a first screen drawn with its values);
    // the files are read on the pool only, so a slow or stalled mount holds
    // the pool's threads, never the caller's. The other parts then start
    // after the caller's turn. Hold the task in a named local before awaiting it.
    QCoro::Task<void> load(QList<FileItem> items, CancelFlag cancel = {}, QList<FileItem> first = {},
                           std::chrono::milliseconds waitForFirst = {});
    // The `first` part of a load, started ahead of it: its files are read on
    // the pool from now on, while the caller goes on (building the view that
    // shows them), and the load given it takes it as its first part. Edits
    // made after this call keep their values, as for a load begun now. A part
    // no load takes is read for nothing.
    class FirstPart {
    public:
        FirstPart() = default;
        bool isEmpty() const { return !m_read; }

    private:
        friend class FileProperties;
        struct Read;
        std::shared_ptr<Read> m_read;
    };
    FirstPart startFirstPart(const QList<FileItem>& first, const CancelFlag& cancel);
    QCoro::Task<void> load(QList<FileItem> items, CancelFlag cancel, FirstPart first,
                           std::chrono::milliseconds waitForFirst);

    // The type declared for `key` in the folder's settings, else one guessed from the items' cached values.
    PropertyType type(const QString& key, const QString& folder, const QList<FileItem>& items) const;
    // The declared options of `key`, then each entry found in the items' cached values, once, in order.
    QStringList options(const QString& key, const QString& folder, const QList<FileItem>& items) const;
    // The same for several keys at once, in one pass over the items.
    QList<PropertyType> types(const QStringList& keys, const QString& folder, const QList<FileItem>& items) const;
    QList<QStringList> options(const QStringList& keys, const QString& folder, const QList<FileItem>& items) const;
    // The cached properties of those items that have some, in item order:
    // one look-up per item serves several of the questions above. Valid
    // until the cached values next change.
    using Cached = QList<const Properties*>;
    // With `rowOf` (an item's row among `items` by its path, as a pane's
    // table of rows answers it), the store walks its own values instead
    // when it holds fewer files than there are items.
    using RowOf = std::function<std::optional<qsizetype>(const QString& url)>;
    Cached cached(const QList<FileItem>& items, const RowOf& rowOf = {}) const;
    QList<PropertyType> types(const QStringList& keys, const QString& folder, const Cached& cached) const;
    QList<QStringList> options(const QStringList& keys, const QString& folder, const Cached& cached) const;

    // The folder's stored settings, or fresh ones.
    FolderColumns columns(const QString& folder) const;
    // Applies `change` to the folder's settings, stores them and saves columns.json.
    void update(const QString& folder, const std::function<void(FolderColumns&)>& change);
    // The key of a folder's settings: its normalised path.
    static QString folderKey(const QString& folder);

    // Edits. Values are written to each file on "File system waits" (file
    // work, which quitting waits for) and mirrored in the cache when the
    // writes answer; with an undo manager each announces its step at once and
    // lands its inverse then, and an undo's or redo's writes run there too. A
    // failure is shown in a dialog after the answer; the other files are
    // still written. `answered` (optional) runs once the cache holds the answer.
    void set(const QString& key, const std::optional<PropertyValue>& value, const QStringList& urls, UndoManager* undo,
             const std::function<void()>& answered = {});
    // Whether edits' writes (or their undos') are on their way.
    bool isWriting() const { return m_writes.running() > 0; }
    // Refused (with a dialog) when `newKey` names another property already. A
    // file where `newKey` could not be written keeps `oldKey` and its value.
    void rename(const QString& oldKey, const QString& newKey, const QString& folder, const QList<FileItem>& items,
                UndoManager* undo);
    void renameOption(const QString& key, const QString& oldOption, const QString& newOption, const QString& folder,
                      const QList<FileItem>& items, UndoManager* undo);
    void deleteOption(const QString& key, const QString& option, const QString& folder, const QList<FileItem>& items,
                      UndoManager* undo);
    void moveOption(const QString& key, const QString& option, const QString& before, const QString& folder,
                    const QList<FileItem>& items);
    void setColor(qint64 color, const QString& option, const QString& key, const QString& folder);

    // The items that pass every filter of the folder, in their order.
    QList<FileItem> filtered(const QList<FileItem>& items, const QString& folder) const;

    // Whether the file keeps its properties in front matter: not a folder, and a Markdown extension.
    static bool isNote(const QString& path, bool isFolder);
    // The file's attribute properties (links followed); empty when absent or unreadable.
    static Properties readAttribute(const QString& path);
    // The note's front matter properties (its first 16384 bytes); empty when there is none or it does not read.
    static Properties readFrontMatter(const QString& path);
    // The note's properties from its first bytes (at most 16385 of them, or
    // the whole note): empty when it has no front matter, nothing when its
    // front matter can't be read (a block the reader refuses, one not closed
    // within the first 16384 bytes, an opening fence line the writer would
    // take for one but the reader not, text that isn't UTF-8).
    static std::optional<Properties> noteProperties(const QByteArray& head);
    // The file's properties from the store it uses (links followed for the folder test).
    static Properties readStored(const QString& path);
    // As `readStored`; nothing for a note whose front matter can't be read.
    static std::optional<Properties> readStoredIfReadable(const QString& path);
    // The same, the folder test given (as the item has it).
    static std::optional<Properties> readStoredIfReadable(const QString& path, bool isFolder);
    // Sets `key` to `value` in the file (none removes it) and tells what
    // changed. A note whose front matter can't be read is refused. Any thread.
    static std::expected<StoredChange, Error> write(const QString& key, const std::optional<PropertyValue>& value,
                                                    const QString& path);
    // Puts `change.before` back in the file when it still holds exactly
    // `change.after`; refused when it holds anything else. Any thread.
    static std::expected<void, Error> restore(const StoredChange& change);

    // Tests set a smaller cap.
    void setCacheLimit(qsizetype limit) { m_cacheLimit = limit; }

    // Where failed edits of every store are shown: the front window's message
    // dialog (`Dialogs::tell`), installed by main(). Nothing is shown without one.
    static void setFailureDialog(FailureDialog dialog);

signals:
    void valuesChanged();
    void revisionChanged(qint64 revision);
    void foldersChanged();

private:
    // What one part of a load read: its files in order, those with
    // properties, and those whose properties can't be read.
    struct LoadedPart {
        QStringList urls;
        Values values;
        QSet<QString> unreadable;
    };
    static LoadedPart readPart(const QList<std::pair<QString, bool>>& files, const CancelFlag& cancel);
    // Adds one file's read (nothing: unreadable) to `part`.
    static void addRead(LoadedPart& part, const QString& url, std::optional<Properties> properties);
    // Merges a part read by a load that began at `startedAt` (the edit
    // clock); over the cache cap only the files of the load (made by `all`
    // and kept in `kept` once made) stay.
    void mergeLoaded(const LoadedPart& part, quint64 startedAt, const std::function<QSet<QString>()>& all,
                     std::optional<QSet<QString>>& kept, bool isLast);

    void readColumnsFile();
    // A note's properties from its first bytes; nothing when they can't be read.
    static std::optional<Properties> readNote(const QString& path);
    void save() const;
    static void reportFailure(const QString& title, const QString& message);
    void bumpRevision();
    std::optional<PropertyValue> cachedValue(const QString& url, const QString& key) const;
    // The types of `keys` from the cached properties `next` gives in item order (null at the end).
    QList<PropertyType> typesOf(const QStringList& keys, const QString& folder,
                                const std::function<const Properties*()>& next) const;
    // Caches what a file holds after an edit: `properties`, or none when it can't be read.
    void cacheEdited(const QString& url, const std::optional<Properties>& properties);
    // One write of an edit: `key` set to `value` (none removes it) in `url`;
    // with `onlyAfterWritten`, made only when the write before it was. The
    // writes of one `call` tell their last failure once.
    struct Write {
        QString url;
        QString key;
        std::optional<PropertyValue> value;
        int call = 0;
        bool onlyAfterWritten = false;
    };
    // What a write answered: nothing when it was not made; on a failure,
    // what the file holds now (nothing: unreadable).
    struct Written {
        std::optional<std::expected<StoredChange, Error>> written;
        std::optional<Properties> reread;
    };
    // The writes, in order, on the pool; `then` takes their answers on the main thread.
    void writeOnPool(const QList<Write>& writes, std::function<void(const QList<Written>&)> then);
    // Takes the answers into the cache and tells the failures: the changes each call made, by call.
    QHash<int, QList<StoredChange>> take(const QList<Write>& writes, const QList<Written>& answers);
    // Registers, for each call in order, the undo of its changes (`keys`: each call's key).
    void registerRestores(const QList<QString>& keys, const QHash<int, QList<StoredChange>>& changes, UndoManager* undo,
                          bool evenUnchanged);
    // Writes an option's renamed or deleted values, one call a file, and lands them as one step named `name`.
    void editOptionValues(const QString& key, const QList<Write>& writes, UndoManager* undo, const QString& name);
    // Puts back one side of the changes of an edit of `key`, on the pool, and lands the converse.
    void restore(const QString& key, const QList<StoredChange>& changes, UndoManager* undo);
    // One key's settings that a rename carries over.
    struct KeySettings {
        std::optional<PropertyType> type;
        std::optional<QStringList> options;
    };
    // Renames `from` to `to` among the shown columns and gives both keys the
    // settings given; what it returns registers the converse.
    std::function<void()> renameInSettings(const QString& folder, const QString& from, const QString& to,
                                           const KeySettings& fromSettings, const KeySettings& toSettings,
                                           UndoManager* undo);

    QString m_columnsFile;
    qsizetype m_cacheLimit = defaultCacheLimit;
    Values m_values;
    QSet<QString> m_unreadable;
    qint64 m_revision = 0;
    QHash<QString, FolderColumns> m_folders;
    // The last save failed and was told.
    mutable bool m_saveFailed = false;
    // Edits stamp the files they write, so a load that began before an edit
    // does not put an older value back.
    quint64 m_editClock = 0;
    QHash<QString, quint64> m_editedAt;
    // The edits' writes on their way.
    TaskOwner m_writes;
};
