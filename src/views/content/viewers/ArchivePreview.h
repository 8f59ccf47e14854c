#pragma once

#include "records/FileItem.h"
#include "services/preview/ArchiveSummary.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/CancelFlag.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

class ContentsList;
class QVBoxLayout;
class WindowState;

// The viewer of an archive: what it holds, listed without unpacking it —
// the file count and unpacked size, then the entries at its top (or inside
// its single top folder), at most 500 and a row for the rest. A file row
// opens that one member (taken out alone into a fresh folder under the peek
// folder), and its menu also quick-looks it or extracts it beside the
// archive; Extract Here unpacks the whole archive beside it. While the
// listing is read the view says so; an archive that cannot be listed is
// shown by the Quick Look preview instead.
class ArchivePreview final : public QWidget {
    Q_OBJECT
public:
    ArchivePreview(WindowState& window, FileItem item, QWidget* parent = nullptr);
    ~ArchivePreview() override;

    const std::optional<ArchiveSummary>& summary() const { return m_summary; }
    bool isUnreadable() const { return m_isUnreadable; }
    ContentsList* list() const { return m_list; }
    QWidget* shownView() const { return m_shown; }

    // "1 file · 2 KB unpacked", "1,234 files · …".
    static QString headline(const ArchiveSummary& summary);
    static QString detail(const ArchiveSummary::Entry& entry);
    static QString fileCount(qint64 files);
    // The path inside the archive of a shown entry.
    static QString memberPath(const ArchiveSummary& summary, const ArchiveSummary::Entry& entry);
    // Whether the top holds one folder whose contents are shown.
    static bool isSingleFolder(const ArchiveSummary& summary);

    // Takes the member out and opens it (or shows it in Quick Look).
    void open(const QString& member, bool quickLook);
    // Takes the member out and moves it beside the archive, with undo and a toast.
    void extractHere(const QString& member);
    // Unpacks the whole archive beside it and reveals the result.
    void extractAll();

signals:
    // The reading ended: a list or the Quick Look preview is shown.
    void readingEnded();
    // A member was taken out and handed on (tests).
    void memberOpened(const QString& path, bool quickLook);
    void memberExtracted(const QString& destination);

private:
    void present(QWidget* view);
    void showList();
    void menu(int row, const QPoint& globalPos);

    WindowState& m_window;
    FileItem m_item;
    std::optional<ArchiveSummary> m_summary;
    bool m_isUnreadable = false;
    QList<ArchiveSummary::Entry> m_entries;   // the shown entries, as listed
    CancelFlag m_cancel;
    Async::Generation m_reads;
    QVBoxLayout* m_layout = nullptr;
    QPointer<QWidget> m_shown;
    ContentsList* m_list = nullptr;
};
