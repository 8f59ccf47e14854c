#pragma once

#include "records/FileItem.h"
#include "support/concurrency/Async.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

class ContentsList;
class QVBoxLayout;
class WindowState;

// The viewer of a folder: its entries, folders first and then by name,
// each with its icon, name and size (a sub-folder's measured in the
// background once its row comes into view), under a summary of the count
// and the folder's own measured size. At most 500 rows, then a row saying
// how many more. A click shows the entry selected in the active pane. The
// folder is read once, off the main thread, with the active pane's
// hidden-files choice of that moment; a folder that cannot be read shows
// "Empty folder".
class FolderPreview final : public QWidget {
    Q_OBJECT
public:
    FolderPreview(WindowState& window, FileItem item, QWidget* parent = nullptr);
    ~FolderPreview() override;

    const std::optional<QList<FileItem>>& children() const { return m_children; }
    // The list while one is shown (null while reading or empty).
    ContentsList* list() const { return m_list; }
    // The widget shown now.
    QWidget* shownView() const { return m_shown; }

    // The entries in display order: folders first, then by name as the file
    // browser orders names; stable for equal names.
    static QList<FileItem> sorted(QList<FileItem> entries);
    // "1 item", "1,234 items", then " · " and the measured size when known.
    static QString summary(const QList<FileItem>& entries, const std::optional<qint64>& folderSize);
    // An entry's size, or its measured size; empty while unknown.
    static QString detail(const FileItem& entry, const std::optional<qint64>& measured);
    // "Calculator.app" of an application reads "Calculator".
    static QString shownName(const FileItem& entry);

signals:
    // The listing came back and is shown.
    void listed();

private:
    void present(QWidget* view);
    void refreshRows();

    WindowState& m_window;
    FileItem m_item;
    std::optional<QList<FileItem>> m_children;
    Async::Generation m_reads;
    QVBoxLayout* m_layout = nullptr;
    QPointer<QWidget> m_shown;
    ContentsList* m_list = nullptr;
};
