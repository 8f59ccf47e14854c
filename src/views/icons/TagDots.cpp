/*
 * Draws a file's tags as a short row of overlapping coloured dots. The widget keeps just the path:
 * size, texts and painting each ask the shared tag store again. A new path or a new revision of
 * the store triggers a refresh of tooltip, accessible name, layout and pixels. Tags and dot
 * colours are to be read on the main thread, which is asserted where Qt's assertions are compiled
 * in.
 */
#include "views/icons/TagDots.h"

#include "services/themes/Theme.h"
#include "support/FileLabels.h"
#include "views/controls/style/ControlStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QThread>

namespace {

void assertMainThread()
{
    Q_ASSERT_X(QThread::currentThread() == qApp->thread(), "TagDots", "used off the main thread");
}

} // namespace

TagDots::TagDots(QString url, QWidget* parent)
    : QWidget(parent), m_url(std::move(url))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // No path is compared here, so a revision caused by another file's tags refreshes this view
    // too.
    connect(&FinderTags::shared(), &FinderTags::revisionChanged, this, &TagDots::refresh);
    refresh();
}

void TagDots::setUrl(const QString& url)
{
    if (url == m_url)
        return;
    m_url = url;
    refresh();
}

QList<FinderTag> TagDots::tags() const
{
    assertMainThread();
    return m_url.isEmpty() ? QList<FinderTag>() : FinderTags::shared().tags(m_url);
}

void TagDots::refresh()
{
    const QList<FinderTag> all = tags();
    QStringList names;
    for (const FinderTag& tag : all)
        names.append(tag.name);
    const QString joined = names.join(QStringLiteral(", "));
    setToolTip(ControlStyle::nameTooltip(joined));
    setAccessibleName(all.isEmpty() ? QString() : tr("Tags: ") + joined);
    // The size hint depends on the number of tags, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QSize TagDots::sizeHint() const
{
    const qsizetype count = std::min<qsizetype>(tags().size(), maxDots);
    // Without this case the formula below would give a width of 3 for no tags, as -1 gaps of -3
    // points. Three tags give 3 × 10 - 2 × 3 = 24, one gives 10.
    if (count == 0)
        return {0, 0};
    const qreal width = count * dotSize + (count - 1) * spacing;
    return {int(std::ceil(width)), int(dotSize)};
}

QColor TagDots::color(qint64 index, const QString& name)
{
    assertMainThread();
    const QList<QColor>& colors = FileLabels::colors();
    // Position 0 is not taken as a colour; an index of 0, below it or past the end falls through
    // to the name.
    if (index > 0 && index < colors.size())
        return colors[index];
    const QStringList& names = FileLabels::names();
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) {
            // Names and colours share their positions. A match at position 0, or one without a
            // colour, ends the search with the fallback.
            if (i > 0 && i < colors.size())
                return colors[i];
            break;
        }
    }
    return Theme::textTertiary.color();
}

// Unlike the method above, this one tries no name, and its fallback comes from the application
// palette instead of the theme.
QColor TagDots::nsColor(qint64 index)
{
    const QList<QColor>& colors = FileLabels::colors();
    if (index > 0 && index < colors.size())
        return colors[index];
    return QApplication::palette().color(QPalette::PlaceholderText);
}

void TagDots::paintEvent(QPaintEvent*)
{
    const QList<FinderTag> all = tags();
    if (all.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal top = (height() - dotSize) / 2;
    const QColor border = Theme::background.color();
    for (qsizetype i = 0; i < std::min<qsizetype>(all.size(), maxDots); ++i) {
        // The negative spacing makes a step of 7 points: dots start at 0, 7 and 14, each covering
        // the right edge of the one before.
        const QRectF dot(i * (dotSize + spacing), top, dotSize, dotSize);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color(all[i].color, all[i].name));
        painter.drawEllipse(dot);
        // The border lies inside the circle.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(border, borderWidth));
        // A pen straddles its path, so the path moves in by half the width, 0.75 points, on each
        // side.
        painter.drawEllipse(dot.adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2));
    }
}
