#pragma once

#include "records/FileItem.h"
#include "services/git/RepoStatus.h"

#include <QColor>
#include <QFont>
#include <QWidget>
#include <optional>

class QPainter;

// An item's git mark where files are listed: the one-letter change of an item
// git reports as changed, or an orange dot after a folder that holds changes,
// with a help tooltip. It never starts a git read: it looks up the status the
// git service holds for the item's folder and redraws when a refresh
// publishes a different one. List delegates draw the same mark through
// `content` and `paint`.
class GitBadge : public QWidget {
    Q_OBJECT

public:
    // What the badge shows: a change letter, or the folder dot (no change).
    struct Content {
        std::optional<RepoStatus::Change> change;
        bool operator==(const Content&) const = default;

        QString text() const;
        QColor color() const;
        QString toolTip() const;
    };

    explicit GitBadge(FileItem item = {}, QWidget* parent = nullptr);

    const FileItem& item() const { return m_item; }
    void setItem(const FileItem& item);

    // What to show for `item`; none for nothing. Main thread.
    static std::optional<Content> content(const FileItem& item);
    static QSizeF contentSize(const Content& content);
    // Draws `content` centred in `rect`.
    static void paint(QPainter& painter, const QRectF& rect, const Content& content);

    static QColor color(RepoStatus::Change change);
    static QString help(RepoStatus::Change change);
    static QFont font();

    static constexpr qreal fontSize = 9.5;
    static constexpr qreal dotSize = 5;
    static constexpr qreal dotOpacity = 0.85;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    FileItem m_item;
    std::optional<Content> m_content;
};
