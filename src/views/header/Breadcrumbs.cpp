/*
 * Shows the pane's folder as a scrollable row of crumbs, each followed by a chevron that opens a
 * menu of folders. A click goes through the pane's `navigate`; `urlChanged` then leads to
 * `rebuild`, which replaces the whole row rather than editing it. Because this can delete the
 * button that was clicked, handlers run from local copies. `scrollToEnd` keeps the current folder
 * in view after a rebuild or resize, and the empty area behind the last chevron switches the pane
 * to path editing through `eventFilter`.
 */
#include "views/header/Breadcrumbs.h"

#include "model/pane/PaneState.h"
#include "platform/mounts/GioVolumes.h"
#include "services/themes/Theme.h"
#include "support/Paths.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/popovers/TollinTooltip.h"
#include "views/controls/style/ControlStyle.h"
#include "views/header/FolderMenu.h"

#include <QDir>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <cmath>

Crumb::Crumb(QString name, bool isCurrent, std::function<void()> action, QWidget* parent)
    : HoverButton(parent), m_name(ControlStyle::singleLine(std::move(name))), m_isCurrent(isCurrent), m_action(std::move(action))
{
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(m_name);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Navigating can rebuild the row and delete this crumb while the call is still running;
        // the copy keeps the function alive until it returns.
        const std::function<void()> action = m_action;
        if (action)
            action();
    });
    ControlStyle::followTheme(this);
}

// Shared by `sizeHint` and `paintEvent`, so the heavier weight of the current folder is measured
// as it is drawn.
QFont Crumb::font() const
{
    return ControlStyle::font(ControlStyle::themeFontSize(), m_isCurrent ? QFont::Medium : QFont::Normal);
}

QSize Crumb::sizeHint() const
{
    return {int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_name))) + 2 * padding, height};
}

void Crumb::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovering())
        ControlStyle::fillShape(painter, rect(), radius, Theme::hover);
    painter.setFont(font());
    painter.setPen(m_isCurrent ? Theme::text.color() : Theme::textSecondary.color());
    painter.drawText(rect().adjusted(padding, 0, -padding, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     m_name);
}

FolderChevron::FolderChevron(QString folder, std::function<void(const QString&)> onSelect, QWidget* parent)
    : HoverButton(parent), m_folder(std::move(folder)), m_onSelect(std::move(onSelect))
{
    setFixedSize(width, height);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Folders in ") + Paths::fileName(m_folder));
    tollinTooltip(this, tooltip(m_folder));
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Copies: choosing a folder rebuilds the breadcrumbs, deleting this chevron.
        const QString folder = m_folder;
        const std::function<void(const QString&)> onSelect = m_onSelect;
        FolderMenu::show(folder, onSelect);
    });
    ControlStyle::followTheme(this, [this] { update(); });
}

QString FolderChevron::tooltip(const QString& folder)
{
    // The root has no file name to show, so it is named "/": "/usr/share" gives "Folders in
    // share", "/" gives "Folders in /".
    const QString name = folder == QLatin1String("/") ? QString() : Paths::fileName(folder);
    return QStringLiteral("Folders in ") + (name.isEmpty() ? QStringLiteral("/") : name);
}

void FolderChevron::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovering())
        ControlStyle::fillShape(painter, rect(), Crumb::radius, Theme::hover);
    ControlStyle::drawSymbol(painter, QStringLiteral("chevron.right"), QRectF(rect()).center(), 9,
                             isHovering() ? Theme::textSecondary.color() : Theme::textTertiary.color());
}

Breadcrumbs::Breadcrumbs(std::shared_ptr<PaneState> pane, QWidget* parent)
    : QScrollArea(parent), m_pane(std::move(pane))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(Crumb::height);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QString());
    // Both roles are cleared so that the header's background shows through the scroll area and its
    // viewport.
    QPalette clear = palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    connect(m_pane.get(), &PaneState::urlChanged, this, &Breadcrumbs::rebuild);
    ControlStyle::followTheme(this, [this] { rebuild(); });
    rebuild();
}

// Climbs from the folder and stops at home or the root, then reverses the chain. With home
// "/home/u", "/home/u/docs" gives "/home/u", "/home/u/docs", while "/usr/share" gives "/", "/usr",
// "/usr/share". An empty path gives an empty list.
QStringList Breadcrumbs::ancestors(const QString& url, const QString& home)
{
    const QString normalHome = Paths::normalized(home);
    QString current = Paths::normalized(url);
    QStringList chain;
    while (!current.isEmpty()) {
        chain.append(current);
        if (current == QLatin1String("/") || current == normalHome)
            break;
        current = Paths::normalized(Paths::parent(current));
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

QString Breadcrumbs::displayName(const QString& url, const QString& home)
{
    const QString path = Paths::normalized(url);
    // Home is tested before the root, so a home of "/" shows as "~".
    if (path == Paths::normalized(home))
        return QStringLiteral("~");
    if (path == QLatin1String("/"))
        return GioVolumes::rootName();
    return Paths::fileName(path);
}

// Children are found in the order they were created, which is path order; `scrollToEnd` counts on
// the last one being the pane's own folder.
QList<Crumb*> Breadcrumbs::crumbs() const
{
    return m_row ? m_row->findChildren<Crumb*>(QString(), Qt::FindDirectChildrenOnly) : QList<Crumb*>();
}

QList<FolderChevron*> Breadcrumbs::chevrons() const
{
    return m_row ? m_row->findChildren<FolderChevron*>(QString(), Qt::FindDirectChildrenOnly) : QList<FolderChevron*>();
}

void Breadcrumbs::rebuild()
{
    auto* row = new QWidget;
    row->setAutoFillBackground(false);
    auto* layout = Layouts::row(row);
    const QString home = QDir::homePath();
    const QString url = m_pane->url();
    // The buttons hold the pane weakly: a click after the pane is gone does nothing, and the row
    // does not prolong the pane's life.
    const std::weak_ptr<PaneState> weak = m_pane;
    const auto go = [weak](const QString& folder) {
        if (const auto pane = weak.lock())
            pane->navigate(folder, {});
    };
    for (const QString& folder : ancestors(url, home)) {
        layout->addWidget(new Crumb(displayName(folder, home), folder == Paths::normalized(url),
                                    [go, folder] { go(folder); }, row));
        layout->addWidget(new FolderChevron(folder, go, row));
    }
    m_empty = new QWidget(row);
    m_empty->setMinimumSize(minimumEmptyWidth, Crumb::height);
    m_empty->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_empty->setToolTip(QStringLiteral("Click to type a path"));
    m_empty->setCursor(Qt::IBeamCursor);
    // A plain widget has no click signal, so its mouse presses are caught in `eventFilter`.
    m_empty->installEventFilter(this);
    layout->addWidget(m_empty, 1);
    // Assigned before `setWidget`, so `m_row` and `m_empty` already belong to the new row when the
    // old one is deleted.
    m_row = row;
    setWidget(row); // deletes the row before
    row->adjustSize();
    // The scroll area does not resize its widget here, so the width is set by hand: at least the
    // viewport, which lets the empty area fill the rest, or more when the crumbs need it, which
    // makes the row scroll.
    row->resize(std::max(row->sizeHint().width(), viewport()->width()), Crumb::height);
    scrollToEnd();
    // Scrolls again from the event loop, when pending layout work may have moved the crumbs or
    // changed the scroll range. With `this` as context, the call is dropped if the breadcrumbs are
    // deleted first.
    QTimer::singleShot(0, this, [this] { scrollToEnd(); });
}

void Breadcrumbs::scrollToEnd()
{
    // The pair of the pane's own folder (its crumb and chevron) ends where the
    // empty area begins: it goes to the trailing edge, followed by as much of
    // the empty area's minimum as the view has room for beside the whole pair.
    if (!m_row || !m_empty)
        return;
    const QList<Crumb*> all = crumbs();
    const int pairEnd = m_empty->x();
    const int pairStart = all.isEmpty() ? pairEnd : all.last()->x();
    // Take a view of 300 and an empty minimum of 40. A pair from 400 to 500 leaves room for 200,
    // so the trailing edge is 540 and the scroll value 240. A pair from 220 to 500 leaves 20, so
    // the value is 520 - 300 = 220, exactly the pair's start. A pair wider than the view leaves 0
    // and loses its beginning, not its end.
    const int room = std::max(0, viewport()->width() - (pairEnd - pairStart));
    const int trailing = pairEnd + std::min(int(minimumEmptyWidth), room);
    horizontalScrollBar()->setValue(std::max(0, trailing - viewport()->width()));
}

void Breadcrumbs::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    if (m_row) {
        // The same width rule as in `rebuild`; the scroll position is worked out afterwards, since
        // it depends on the new width.
        m_row->resize(std::max(m_row->sizeHint().width(), viewport()->width()), Crumb::height);
        scrollToEnd();
    }
}

bool Breadcrumbs::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_empty && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        m_pane->setIsEditingPath(true);
        return true;
    }
    // `QScrollArea` filters its own widget's events to keep the scroll range up to date, so
    // whatever is not handled here has to reach the base class.
    return QScrollArea::eventFilter(watched, event);
}
