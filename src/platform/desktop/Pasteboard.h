#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class QMimeData;

// The desktop's clipboard as the file clipboard needs it. Files go on it as
// "text/uri-list" and "x-special/gnome-copied-files" (always "copy"), which
// other Linux file managers read; both are read back, file URIs only. The
// change count goes up with every write to the clipboard, this program's or
// another application's, so a reader can tell whether the contents it wrote
// are still there. Uses the application's QClipboard when there is a
// QGuiApplication, else a clipboard of its own inside the process. Main
// thread only.
class Pasteboard : public QObject {
    Q_OBJECT
public:
    static constexpr const char* uriListType = "text/uri-list";
    static constexpr const char* copiedFilesType = "x-special/gnome-copied-files";

    static Pasteboard& general();

    // Replaces the clipboard's contents with the files, in order.
    void writeFileURLs(const QList<QString>& paths);
    // Replaces the clipboard's contents with plain text.
    void writeString(const QString& text);
    // Replaces the clipboard's contents (taking `data`).
    void setMimeData(QMimeData* data);

    // The clipboard's plain text; empty when it holds none.
    QString readString() const;
    // The files on the clipboard, in order; empty when it holds none.
    QList<QString> readFileURLs() const;
    bool canReadFileURLs() const;

    // Counts the writes to the clipboard seen so far.
    qint64 changeCount();

    // The two formats of a list of files, and the files of any contents.
    static std::unique_ptr<QMimeData> mimeDataForFiles(const QList<QString>& paths);
    static QList<QString> filesIn(const QMimeData* data);

private:
    Pasteboard();

    const QMimeData* current() const;
    // Counts a change by someone else once the contents written last are gone.
    void noticeChange();

    std::unique_ptr<QMimeData> m_inProcess;
    QPointer<const QMimeData> m_written;
    bool m_holdsOwnWrite = false;
    qint64 m_changeCount = 0;
    // The files on the clipboard as last read; dropped when it changes.
    mutable std::optional<QList<QString>> m_files;
};
