/*
 * Paints a fixed-width panel for one file, with a centred thumbnail child on top, the wrapped name
 * below it and then the fact rows. Both a new item and a theme change go through refresh, which
 * updates the thumbnail, wraps the name into m_nameLines and asks for a repaint. The paint pass
 * draws those stored lines but builds and wraps the facts afresh each time.
 */
#include "views/filelist/layouts/FileDetails.h"

#include "services/themes/Theme.h"
#include "support/ByteCountFormatter.h"
#include "support/Formatters.h"
#include "views/controls/style/ControlStyle.h"
#include "views/filelist/rows/ItemText.h"
#include "views/icons/Thumbnail.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// Used both to wrap the name in refresh and to draw it in paintEvent; with two different fonts the
// stored lines could overrun the width they were wrapped for.
QFont fileDetailsNameFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize(), QFont::Medium);
}

QFont fileDetailsFactFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize() - 1);
}

} // namespace

FileDetails::FileDetails(FileItem item, QWidget* parent) : QWidget(parent), m_item(std::move(item))
{
    // Must exist before refresh runs, which dereferences it.
    m_thumbnail = new Thumbnail(m_item, thumbnailSize, this);
    ControlStyle::followTheme(this, [this] { refresh(); });
    refresh();
}

void FileDetails::setItem(const FileItem& item)
{
    if (item == m_item)
        return;
    m_item = item;
    refresh();
}

QList<std::pair<QString, QString>> FileDetails::facts(const FileItem& item)
{
    QList<std::pair<QString, QString>> rows;
    rows.append({tr("Kind"), item.kind});
    // Tests whether a size is present, not its value, so a file of zero bytes still gets its row.
    if (item.size)
        rows.append({tr("Size"), ByteCountFormatter::file(*item.size)});
    rows.append({tr("Modified"), Formatters::date(item.modified)});
    return rows;
}

QSize FileDetails::sizeHint() const
{
    return {columnWidth, 400};
}

void FileDetails::refresh()
{
    m_thumbnail->setItem(m_item);
    // No layout manages the thumbnail, so it is placed by hand: (300 - 160) / 2 puts its left edge
    // at 70.
    m_thumbnail->move(int((columnWidth - thumbnailSize) / 2), int(topPadding));
    m_nameLines = ItemText::wrappedTail(ItemText::displayName(m_item), fileDetailsNameFont(),
                                        columnWidth - 2 * sidePadding, 3);
    setFixedWidth(columnWidth);
    update();
}

void FileDetails::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal contentWidth = columnWidth - 2 * sidePadding;
    // Text starts below the thumbnail, at 28 + 160 + 14 = 202.
    qreal y = topPadding + thumbnailSize + spacing;

    const QFont nameFont = fileDetailsNameFont();
    const QFontMetricsF name(nameFont);
    painter.setFont(nameFont);
    painter.setPen(Theme::text.color());
    for (const QString& line : std::as_const(m_nameLines)) {
        // drawText takes the baseline, hence the ascent added to the top of the line.
        painter.drawText(QPointF(sidePadding + (contentWidth - name.horizontalAdvance(line)) / 2, y + name.ascent()),
                         line);
        y += name.lineSpacing();
    }
    y += spacing;

    const QFont factFont = fileDetailsFactFont();
    const QFontMetricsF fact(factFont);
    painter.setFont(factFont);
    // Values start at 18 + 64 + 10 = 92, which leaves them 300 - 18 - 92 = 190 points.
    const qreal valueLeft = sidePadding + labelWidth + labelGap;
    const qreal valueWidth = columnWidth - sidePadding - valueLeft;
    bool first = true;
    for (const auto& [label, value] : facts(m_item)) {
        if (!first)
            y += factSpacing;
        first = false;
        painter.setPen(Theme::textTertiary.color());
        const QString shownLabel = fact.elidedText(label, Qt::ElideRight, labelWidth);
        painter.drawText(QPointF(sidePadding + labelWidth - fact.horizontalAdvance(shownLabel), y + fact.ascent()),
                         shownLabel);
        painter.setPen(Theme::textSecondary.color());
        const QStringList lines = ItemText::wrappedTail(value, factFont, valueWidth, 2);
        for (const QString& line : lines) {
            painter.drawText(QPointF(valueLeft, y + fact.ascent()), line);
            y += fact.lineSpacing();
        }
        // A value without lines still takes up one line, or the next label would be drawn too
        // close to this one.
        if (lines.isEmpty())
            y += fact.lineSpacing();
    }
}
