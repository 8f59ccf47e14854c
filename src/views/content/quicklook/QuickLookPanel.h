#pragma once

#include "support/concurrency/Async.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class FileItem;
class PreviewContent;
class QLabel;
class QuickLookPreview;

// The floating window of Quick Look: the item's name over its preview. Left
// and Right step through the items it was given; Up and Down go to
// `QuickLook` (the list's cursor moves and the panel follows); Escape and
// Space close it, and so does the Quick Look command's key (Ctrl+Y). One for the process, shown and hidden through `QuickLook`.
// Notes, text (JSON and grids too), archives and fonts show read-only in the
// preview panel's own viewers, against the window that showed the panel;
// everything else in `QuickLookPreview`.
class QuickLookPanel final : public QWidget {
    Q_OBJECT
public:
    explicit QuickLookPanel(QWidget* parent = nullptr);

    // Makes the one panel the presenter of `QuickLook::shared()` (made on first show).
    static void install();
    // The one panel; null before it was first shown.
    static QuickLookPanel* shared();

    // Makes the panel the tool window of the window that opened it (before showing it).
    void keepAboveOpener();
    // Shows the items again from the first (the same first item does not reload).
    void reload();
    int index() const { return m_index; }
    QuickLookPreview* preview() const { return m_preview; }
    // The preview's viewer of the item shown, when it is of a kind the
    // preview panel shows itself; null otherwise.
    PreviewContent* content() const;
    QLabel* titleLabel() const { return m_title; }
    // Whether the item shown, or its renderer, is still being read.
    bool isReading() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showIndex(int index);
    void showItem(const FileItem& item);
    void dropContent();

    QLabel* m_title = nullptr;
    QuickLookPreview* m_preview = nullptr;
    QPointer<PreviewContent> m_content;
    QMetaObject::Connection m_windowGone; // drops the content when its window closes
    int m_index = 0;
    bool m_isReading = false;
    Async::Generation m_reads; // the read of the item shown
};
