#pragma once

#include "support/concurrency/Async.h"

#include <QListView>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

class QLabel;
class QStringListModel;

// The lines of a hex dump, inset from the view's edges. A read-only text
// view of the window (`WindowInput::isTextInput`): the menu's Copy and
// Select All, and Ctrl+C and Ctrl+A, copy and select its lines; Cut and
// Paste do nothing here.
class HexDumpList final : public QListView {
    Q_OBJECT
public:
    using QListView::QListView;
    using QListView::setViewportMargins;

    // The selected lines in their order, one a line.
    QString selectedText() const;

public slots:
    // Puts the selected lines on the clipboard (nothing without a selection).
    void copy();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A binary file as a hex dump of its first 256 KB under the name of its
// file kind. The file is read and the lines are formatted off the main
// thread; answers for an earlier url are dropped. Lines can be selected and
// copied (`HexDumpList`).
class HexPreview final : public QWidget {
    Q_OBJECT
public:
    explicit HexPreview(const QString& url, QWidget* parent = nullptr);

    // Reads `url` anew; what is shown stays until the new answers come.
    void setURL(const QString& url);
    const QString& url() const { return m_url; }

    const QStringList& lines() const { return m_lines; }
    const std::optional<QString>& kind() const { return m_kind; }
    bool isTruncated() const { return m_isTruncated; }
    // The caption of the header: the kind, or "Binary file".
    QString caption() const;
    HexDumpList* listView() const { return m_list; }

signals:
    // The lines of the current url were assigned.
    void linesShown();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void load();
    void showHeader();

    QString m_url;
    QStringList m_lines;
    std::optional<QString> m_kind;
    bool m_isTruncated = false;
    Async::Generation m_reads;
    QLabel* m_caption = nullptr;
    QLabel* m_note = nullptr;
    HexDumpList* m_list = nullptr;
    QStringListModel* m_model = nullptr;
};
