/*
 * Fills a menu from the shared tag store and sends the user's choices back to it. Each `rebuild`
 * takes the tags from `choices`, asks the store whether all the files carry each one, and draws
 * its icon with `entryIcon`, which starts from `dot`. A chosen entry writes to the store only; the
 * menu catches up when the store's `revisionChanged` leads back to `rebuild`.
 */
#include "views/tags/TagsMenu.h"

#include "support/NameOrder.h"
#include "views/controls/style/SymbolImage.h"
#include "views/icons/TagDots.h"

#include <QApplication>
#include <QPainter>
#include <QSet>
#include <algorithm>

namespace {

constexpr qreal tagsMenuDotSide = 12;
constexpr qreal tagsMenuSymbolSize = 14;

QIcon tagsMenuSymbol(const QString& name, const QWidget* widget)
{
    const QColor color = QApplication::palette().color(QPalette::WindowText);
    return QIcon(SymbolImage::pixmap(name, tagsMenuSymbolSize, color, widget->devicePixelRatioF()));
}

} // namespace

TagsMenu::TagsMenu(QStringList urls, QWidget* parent) : QMenu(parent), m_urls(std::move(urls))
{
    setTitle(QStringLiteral("Tags"));
    connect(this, &QMenu::aboutToShow, this, &TagsMenu::rebuild);
    // On the next turn: a change made by one of the entries arrives while that entry is still being triggered.
    connect(&FinderTags::shared(), &FinderTags::revisionChanged, this, &TagsMenu::rebuild, Qt::QueuedConnection);
    rebuild();
}

QAction* TagsMenu::addTo(QMenu& menu, const QStringList& urls)
{
    return menu.addMenu(new TagsMenu(urls, &menu));
}

QList<FinderTag> TagsMenu::choices(const QStringList& urls)
{
    FinderTags& store = FinderTags::shared();
    const QList<FinderTag> standard = FinderTags::standard();
    // Names are matched in lower case, so "Work" on one file and "work" on another give one entry.
    // Seeding the set with the standard names keeps those from being listed a second time.
    QSet<QString> seen;
    for (const FinderTag& tag : standard)
        seen.insert(tag.name.toLower());
    QList<FinderTag> candidates;
    // The files' tags go in before the known ones: of two tags whose names differ only in case,
    // the one met first is kept.
    for (const QString& url : urls)
        candidates += store.tags(url);
    candidates += store.knownTags();
    QList<FinderTag> kept;
    for (const FinderTag& tag : std::as_const(candidates)) {
        const QString key = tag.name.toLower();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        kept.append(tag);
    }
    // Only the tail is sorted; the standard tags stay in front in their own order.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const FinderTag& a, const FinderTag& b) { return NameOrder::lessThan(a.name, b.name); });
    return standard + kept;
}

QImage TagsMenu::dot(const QColor& color, qreal devicePixelRatio)
{
    // At a ratio of 2 the 12 points become 24 pixels. With the ratio set on the image, painters on
    // it work in points.
    const int pixels = qRound(tagsMenuDotSide * devicePixelRatio);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(1, 1, tagsMenuDotSide - 2, tagsMenuDotSide - 2));
    return image;
}

QImage TagsMenu::entryIcon(const QColor& color, bool checked, qreal devicePixelRatio)
{
    QImage image = dot(color, devicePixelRatio);
    if (!checked)
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Brightness from 0 to 1: pure yellow gives 0.299 + 0.587 = 0.886 and a dark mark, pure blue
    // 0.114 and a white one.
    const bool light = 0.299 * color.redF() + 0.587 * color.greenF() + 0.114 * color.blueF() > 0.6;
    QPen pen(light ? QColor(0, 0, 0, 200) : QColor(Qt::white), 1.5);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QPointF mark[] = {{3.6, 6.2}, {5.3, 7.9}, {8.5, 4.4}};
    painter.drawPolyline(mark, 3);
    return image;
}

void TagsMenu::rebuild()
{
    // Deletes the entries the menu owns, and their connections with them, so repeated rebuilds do
    // not pile up handlers.
    clear();
    setIcon(tagsMenuSymbol(QStringLiteral("tag"), this));
    FinderTags& store = FinderTags::shared();
    const qreal ratio = devicePixelRatioF();
    for (const FinderTag& tag : choices(m_urls)) {
        // Names may hold "&": shown as written, never as a shortcut mark.
        const bool checked = store.allHave(tag, m_urls);
        QAction* item = addAction(QIcon(QPixmap::fromImage(entryIcon(TagDots::nsColor(tag.color), checked, ratio))),
                                  QString(tag.name).replace(u'&', QStringLiteral("&&")));
        item->setCheckable(true);
        item->setChecked(checked);
        item->setIconVisibleInMenu(true);
        // The entry's text has "&" doubled ("A&B" becomes "A&&B"), so the name as the store spells
        // it is kept here.
        item->setData(tag.name);
        const QStringList urls = m_urls;
        // The toggle's own new state is not used: the store decides.
        connect(item, &QAction::triggered, this, [tag, urls] { FinderTags::shared().apply(tag, urls, false); });
    }
    addSeparator();
    QAction* newTag = addAction(tagsMenuSymbol(QStringLiteral("plus"), this), QStringLiteral("New Tag…"));
    const QStringList urls = m_urls;
    connect(newTag, &QAction::triggered, this, [urls] { FinderTags::shared().addNewTag(urls); });
}
