#pragma once

#include "services/tags/FinderTags.h"

#include <QImage>
#include <QMenu>
#include <QStringList>

// The "Tags" submenu (symbol "tag") for the selected files: the standard
// tags, then every other tag the files carry or the tag store knows (sorted
// by name), each with its colour dot and checked when every file carries it;
// a divider; "New Tag…". Choosing a tag puts it on every file unless all of
// them carry it, when it comes off all of them. The entries are built afresh
// whenever the menu opens and whenever the tags change.
//
// Context menus and the selection bar's More menu add it with `addTo`.
class TagsMenu : public QMenu {
    Q_OBJECT
public:
    explicit TagsMenu(QStringList urls, QWidget* parent = nullptr);

    // Adds the submenu for `urls` to `menu` (which owns it); returns its action.
    static QAction* addTo(QMenu& menu, const QStringList& urls);

    const QStringList& urls() const { return m_urls; }

    // The tags the menu lists for `urls`, in menu order.
    static QList<FinderTag> choices(const QStringList& urls);

    // A 12 by 12 point picture of a dot of `color`: a circle 10 across, centred.
    static QImage dot(const QColor& color, qreal devicePixelRatio = 1);
    // An entry's icon: the dot, with a check mark across it when every file
    // carries the tag (the menu style only frames a checked icon, too faintly
    // to read). The mark is white on dark colours and dark on light ones.
    static QImage entryIcon(const QColor& color, bool checked, qreal devicePixelRatio = 1);

    // Builds the entries afresh from the tag store.
    void rebuild();

private:
    QStringList m_urls;
};
