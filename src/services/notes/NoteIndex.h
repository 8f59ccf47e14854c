#pragma once

#include "services/notes/NoteTasks.h"
#include "support/concurrency/CancelFlag.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// The Markdown notes below a folder (a vault, or a file's folder without
// one), read once and kept until one of them or the folder changes, so that
// asking what refers to each of many items costs one walk of the notes.
//
// A look walks the folder for its notes by name (the listing, as a search of
// notes walks it: no file is looked up for its name) and looks each note up
// for its size and modification time, many at once; a note that is new or
// whose size or time changed is read again, every other keeps the bytes read
// before. A look asked for while one of the same folder is under way joins
// it; one nobody waits for any more runs on for the next item of its folder,
// and stops when a look of another folder begins. The notes of the last few
// folders are kept. Main thread; the walk and the reads run on the pools.
class NoteIndex : public QObject {
    Q_OBJECT
public:
    // Folders whose notes are kept; the one used longest ago goes first.
    static constexpr int keptFolders = 4;

    // A note's text and what a reading of it finds, made the first time a
    // note is asked for them and kept with its bytes.
    struct Reading {
        std::optional<QString> text;     // none when the bytes are not UTF-8
        std::optional<NoteParser> parsed; // with the text
    };

    struct Note {
        QString path;     // as the walk found it
        QString resolved; // with every link in it resolved
        int depth = 0;    // its path's components
        qint64 size = 0;
        qint64 modifiedNanoseconds = 0;
        // The note's bytes, for a regular file of at most
        // MetadataQuery::textContentLimit bytes with no zero byte in it
        // (what a search of notes' text reads); none otherwise.
        std::optional<QByteArray> bytes;

        // The reading of `bytes` (its links resolved), made once on the
        // calling thread (not the main one) and shared by every look that
        // keeps the same bytes; empty without bytes.
        const Reading& reading() const;

        struct Lazy;
        std::shared_ptr<Lazy> lazy;
    };

    // The notes of one folder, shallower ones first, then by path.
    struct Notes {
        QString folder;
        QList<Note> notes;
    };

    // What the looks have cost since the process began (tests).
    struct Counts {
        int walks = 0; // looks that walked a folder
        int reads = 0; // notes read
    };

    static NoteIndex& shared();

    // The notes below `folder`, looked at now (or by the look under way for
    // it). Null once `cancel` is set before the answer.
    QCoro::Task<std::shared_ptr<const Notes>> notes(QString folder, CancelFlag cancel = {});

    Counts counts() const { return m_counts; }
    // Forgets every folder's notes (tests).
    void clear();

private:
    struct Look;

    explicit NoteIndex(QObject* parent = nullptr);
    std::shared_ptr<Look> lookAt(const QString& folder);
    void keep(const std::shared_ptr<const Notes>& notes);

    QHash<QString, std::shared_ptr<Look>> m_looks;        // under way, by folder
    QList<std::shared_ptr<const Notes>> m_kept;           // the last looks' notes, newest first
    Counts m_counts;
};
