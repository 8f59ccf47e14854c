#pragma once

#include "records/FileCategory.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QMetaType>
#include <QString>
#include <optional>

// One directory entry as a value. `url` is the entry's normalised absolute
// path and its identity; two entries are equal only when every field is.
struct FileItem {
    enum class CloudState : quint8 { cloudOnly, downloading, uploading, downloaded };

    QString url;
    QString destination;      // where a link leads (fully resolved), else `url` (sharing its text)
    QString name;
    bool isFolder = false;    // is or leads to a folder
    bool isPackage = false;   // never true here: Linux has no bundles
    bool isHidden = false;
    bool isSpecial = false;   // is or leads to a FIFO, socket or device: never opened for its content
    // Beside the flags, so that the small fields share one word (a large folder holds a million entries).
    FileCategory category = FileCategory::other;
    std::optional<CloudState> cloud;     // never set: no cloud stores here
    std::optional<qint64> size;  // absent for folders, links to folders and broken links
    QDateTime modified;       // Dates::distantPast() when unknown
    QString kind;
    std::optional<QString> brokenTarget; // the missing target of a broken symbolic link

    FileItem();

    // Builds the entry for one path by asking the file system. Never fails:
    // what cannot be read takes the defaults above. Callable from any thread.
    explicit FileItem(const QString& url);

    // A copy of `other` whose kind text is `kind`, equal to other's. Threads
    // that copy many items of one kind each give the copies a text of their
    // own, instead of all raising the count of the one text they share (a
    // contended count costs more than the rest of the copy). Names every
    // field: a new field is copied here too.
    FileItem(const FileItem& other, const QString& kind)
        : url(other.url)
        , destination(other.destination)
        , name(other.name)
        , isFolder(other.isFolder)
        , isPackage(other.isPackage)
        , isHidden(other.isHidden)
        , isSpecial(other.isSpecial)
        , category(other.category)
        , cloud(other.cloud)
        , size(other.size)
        , modified(other.modified)
        , kind(kind)
        , brokenTarget(other.brokenTarget)
    {
    }

    const QString& id() const { return url; }

    bool operator==(const FileItem&) const = default;

    // The kind text of an entry that is not a link: "Folder", the declared
    // type's description, or "Document" when the type is unknown.
    static QString kindText(const QString& extension, bool isFolder);
    // The kind text of a FIFO, socket or device ("Named pipe", "Socket",
    // "Character device", "Block device") by its mode; empty for anything else.
    static QString specialKindText(unsigned mode);
    // The kind text of an entry that is not a link, by its mode (not
    // following links) and its name's extension: the special kind of a FIFO,
    // socket or device, whatever its name, else `kindText`.
    static QString entryKindText(const QString& extension, unsigned mode);
};

// A field added to FileItem changes its size: the copy with a kind text above must name it.
static_assert(sizeof(FileItem) == 160 || sizeof(void*) != 8, "FileItem(other, kind) must copy every field");

size_t qHash(const FileItem& item, size_t seed = 0);

Q_DECLARE_METATYPE(FileItem)
