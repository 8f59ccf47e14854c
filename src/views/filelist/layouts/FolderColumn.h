#pragma once

#include "records/FileItem.h"
#include "support/concurrency/Async.h"
#include "views/filelist/layouts/TiledView.h"

#include <QList>
#include <functional>
#include <optional>

class QLabel;

// One read-only column of the Miller columns: a folder's entries, read and
// sorted (folders first, then by name) off the main thread by the column
// itself, one highlighted entry drawn selected but unfocused and scrolled to
// the centre when the listing's count changes, "Empty" for a folder without
// entries (or one that cannot be read). A click reports `onSelect`, a
// double-click `onSelect` and then `onOpen`. A load that was superseded (a
// new key, the column gone) never writes its rows; the previous rows stay
// until a load completes. No menu, no drag, no rename; a drop changes nothing.
class FolderColumn : public TiledView {
    Q_OBJECT

public:
    FolderColumn(QString folder, std::optional<QString> highlighted, bool showHidden,
                 std::function<void(const FileItem&)> onSelect, std::function<void(const FileItem&)> onOpen,
                 QWidget* parent = nullptr);
    ~FolderColumn() override;

    const QString& folder() const { return m_folder; }
    const std::optional<QString>& highlighted() const { return m_highlighted; }
    bool showHidden() const { return m_showHidden; }
    // Changing the folder or the hidden setting (the load key) starts a load.
    void setFolder(const QString& folder, std::optional<QString> highlighted, bool showHidden);
    void setActions(std::function<void(const FileItem&)> onSelect, std::function<void(const FileItem&)> onOpen);

    // None until the first load completes.
    const std::optional<QList<FileItem>>& items() const { return m_items; }
    // "path|true" or "path|false".
    static QString loadKey(const QString& folder, bool showHidden);
    // The folder's entries as the column lists them (blocking; any thread).
    static QList<FileItem> read(const QString& folder, bool showHidden);
    bool showsEmptyMessage() const;

    static constexpr int columnWidth = 250;
    static constexpr qreal padding = 6;
    static constexpr qreal rowSpacing = 1;

signals:
    // A load stored its listing.
    void loaded();

protected:
    int itemCount() const override;
    QString identity(int index) const override;
    QWidget* createCell(int index) override;
    void updateCell(QWidget* cell, int index) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void load();
    void store(QList<FileItem> items);
    void applyMetrics();
    void placeMessage();

    QString m_folder;
    std::optional<QString> m_highlighted;
    bool m_showHidden = false;
    std::function<void(const FileItem&)> m_onSelect;
    std::function<void(const FileItem&)> m_onOpen;
    std::optional<QList<FileItem>> m_items;
    QString m_loadedKey;
    Async::Generation m_generation;
    QLabel* m_empty = nullptr;
};
