/*
 * Turns the git service's held status into a small mark: `content` looks an item up and yields a
 * letter, a dot or nothing, while `contentSize` and `paint` measure and draw that result. The
 * widget keeps the last result in `m_content`, and `refresh` replaces it when git signals a change
 * or the item is swapped. The static half needs no widget, so list delegates can call it with
 * their own painter. An empty `m_content` means zero size and nothing painted.
 */
#include "views/git/GitBadge.h"

#include "services/git/Git.h"
#include "support/Paths.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace {

// The platform's standard colours, as the other desktop defines them.
const QColor badgeOrange(0xFF, 0x95, 0x00);
const QColor badgeGreen(0x34, 0xC7, 0x59);
const QColor badgeBlue(0x00, 0x7A, 0xFF);
const QColor badgeRed = QColor::fromRgbF(0.92f, 0.4f, 0.4f);

} // namespace

QString GitBadge::Content::text() const
{
    return change ? RepoStatus::text(*change) : QString();
}

// Without a change the content is the folder dot, drawn in the "modified" orange at reduced alpha.
QColor GitBadge::Content::color() const
{
    if (change)
        return GitBadge::color(*change);
    QColor dot = badgeOrange;
    dot.setAlphaF(float(dotOpacity));
    return dot;
}

QString GitBadge::Content::toolTip() const
{
    return change ? GitBadge::help(*change)
                  : QCoreApplication::translate("GitBadge", "Has changes since the last commit");
}

GitBadge::GitBadge(FileItem item, QWidget* parent)
    : QWidget(parent), m_item(std::move(item))
{
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&Git::shared(), &Git::reposChanged, this, &GitBadge::refresh);
    // The signal names one folder, so only badges whose item lies directly in it look their status
    // up again.
    connect(&Git::shared(), &Git::rootsChanged, this, [this](const QString& folder) {
        if (folder == Paths::parent(m_item.url))
            refresh();
    });
    refresh();
}

void GitBadge::setItem(const FileItem& item)
{
    if (item == m_item)
        return;
    m_item = item;
    refresh();
}

// The status is asked for the parent folder, not for the item itself, and no held status means no
// mark.
std::optional<GitBadge::Content> GitBadge::content(const FileItem& item)
{
    if (item.url.isEmpty())
        return std::nullopt;
    const std::optional<RepoStatus> status = Git::shared().status(Paths::parent(item.url));
    if (!status)
        return std::nullopt;
    // An entry for the item itself wins over the dot: a folder listed in both places shows its
    // letter.
    const auto change = status->changedPaths.constFind(item.url);
    if (change != status->changedPaths.constEnd())
        return Content{*change};
    if (item.isFolder && status->foldersWithChanges.contains(item.url))
        return Content{std::nullopt};
    return std::nullopt;
}

QColor GitBadge::color(RepoStatus::Change change)
{
    switch (change) {
    case RepoStatus::Change::modified:
        return badgeOrange;
    case RepoStatus::Change::added:
    case RepoStatus::Change::untracked:
        return badgeGreen;
    case RepoStatus::Change::renamed:
        return badgeBlue;
    case RepoStatus::Change::deleted:
    case RepoStatus::Change::conflicted:
        return badgeRed;
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new change is left unhandled.
    return badgeOrange;
}

QString GitBadge::help(RepoStatus::Change change)
{
    switch (change) {
    case RepoStatus::Change::modified:
        return QCoreApplication::translate("GitBadge", "Modified since the last commit");
    case RepoStatus::Change::added:
        return QCoreApplication::translate("GitBadge", "Added (staged)");
    case RepoStatus::Change::deleted:
        return QCoreApplication::translate("GitBadge", "Deleted");
    case RepoStatus::Change::renamed:
        return QCoreApplication::translate("GitBadge", "Renamed");
    case RepoStatus::Change::untracked:
        return QCoreApplication::translate("GitBadge", "New, not yet tracked by git");
    case RepoStatus::Change::conflicted:
        return QCoreApplication::translate("GitBadge", "Merge conflict");
    }
    return {};
}

QFont GitBadge::font()
{
    // Sizes are device-independent pixels; Qt's point sizes follow the
    // screen's logical resolution.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    QFont font = QGuiApplication::font();
    // Converts pixels to points: 9.5 px at 96 dpi gives 9.5 * 72 / 96 = 7.125 pt, which comes out
    // at 9.5 px again on that screen.
    font.setPointSizeF(fontSize * 72.0 / dpi);
    font.setBold(true);
    return font;
}

QSizeF GitBadge::contentSize(const Content& content)
{
    if (!content.change)
        return {dotSize, dotSize};
    const QFontMetricsF metrics(font());
    return {metrics.horizontalAdvance(content.text()), metrics.height()};
}

void GitBadge::paint(QPainter& painter, const QRectF& rect, const Content& content)
{
    // The painter may belong to a delegate, so its font, pen, brush and hints are put back by the
    // `restore` at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (content.change) {
        painter.setFont(font());
        painter.setPen(content.color());
        painter.drawText(rect, Qt::AlignCenter, content.text());
    } else {
        // Half the dot's size off the centre: a rect centred at (10, 10) gets a dot from 7.5 to
        // 12.5 on both axes.
        const QRectF dot(rect.center() - QPointF(dotSize / 2, dotSize / 2), QSizeF(dotSize, dotSize));
        painter.setPen(Qt::NoPen);
        painter.setBrush(content.color());
        painter.drawEllipse(dot);
    }
    painter.restore();
}

QSize GitBadge::sizeHint() const
{
    if (!m_content)
        return {0, 0};
    const QSizeF exact = contentSize(*m_content);
    // Rounded up so that a fractional text width is not cut off.
    return {int(std::ceil(exact.width())), int(std::ceil(exact.height()))};
}

void GitBadge::refresh()
{
    const std::optional<Content> content = GitBadge::content(m_item);
    // Signals arrive for changes that don't touch this item too; equal content also means an equal
    // tooltip, so layout and repaint can be skipped.
    if (content == m_content)
        return;
    m_content = content;
    setToolTip(m_content ? m_content->toolTip() : QString());
    setAccessibleName(m_content ? m_content->toolTip() : QString());
    updateGeometry();
    update();
}

void GitBadge::paintEvent(QPaintEvent*)
{
    if (!m_content)
        return;
    QPainter painter(this);
    paint(painter, QRectF(rect()), *m_content);
}
