#pragma once

#include "records/FileItem.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QListView;
class QHBoxLayout;

// One line of a contents list: an entry (icon, name, trailing detail), the
// "and N more" line of a cut list, or a caption over the entries.
struct ContentsRow {
    enum class Kind { entry, more, caption };
    Kind kind = Kind::entry;
    QString id;           // identifies the row (a url, an entry's name)
    QString name;         // an entry's name; a caption's text
    QString detail;       // may be empty
    FileItem icon;        // drawn as its 16-point icon (entries only)
    bool hasAction = false;
    QString tooltip;
    qint64 leftOut = 0;   // the more row's count

    bool operator==(const ContentsRow&) const = default;

    // "and 1,234 more" (the locale's digit grouping).
    static ContentsRow moreRow(qint64 count);
    static QString moreText(qint64 count);
};

// What a container holds, as the folder and archive viewers show it: a
// 36-point header with a one-line summary and an optional control at its
// trailing end, a 1-point rule, and the rows below in a list that paints only
// the rows in view. A row with an action highlights under the pointer and
// runs it on a click. The list neither sorts nor cuts: it shows the rows
// it is given.
class ContentsList final : public QWidget {
    Q_OBJECT
public:
    static constexpr int headerHeight = 36;
    static constexpr int bodyPadding = 6;
    // The callers' cut: at most this many entries, then the more row.
    static constexpr int maxRows = 500;

    explicit ContentsList(QWidget* parent = nullptr);

    void setSummary(const QString& summary);
    QString summary() const;
    // Puts `accessory` at the header's trailing end (taking it).
    void setAccessory(QWidget* accessory);
    // Replaces the rows; rows of the same ids keep their place in view.
    void setRows(QList<ContentsRow> rows);
    const QList<ContentsRow>& rows() const;

    // What happens on a click on an entry with an action, on a context-menu
    // request on any entry, and the first time an entry comes into view.
    std::function<void(int row)> onActivate;
    std::function<void(int row, const QPoint& globalPos)> onContextMenu;
    std::function<void(int row)> onShown;

    QListView* listView() const { return m_view; }
    // The rectangle of a row in the list's viewport.
    QRect rowRect(int row) const;

private:
    class Model;
    class Delegate;
    friend class Delegate;

    void rowPainted(int row);

    QLabel* m_summary = nullptr;
    QHBoxLayout* m_header = nullptr;
    QPointer<QWidget> m_accessory;
    QListView* m_view = nullptr;
    Model* m_model = nullptr;
    QSet<QString> m_seen;
};

// A dimmed text centred in all the space it is given ("Empty folder").
QWidget* placeholderText(const QString& text, QWidget* parent = nullptr);
