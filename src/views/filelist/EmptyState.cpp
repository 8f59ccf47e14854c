/*
 * Decides what an empty or unreadable pane says, and shows it as a symbol, a title, a description
 * and a row of buttons. Each watched change leads to refresh(), which works out a Content value
 * and stops there if it equals the one shown; otherwise rebuild() puts it into the widgets,
 * applyTheme() sets fonts and colours, and place() centres the result over the parent. The
 * decision itself is a static function of plain values, separate from the widgets. A clicked
 * button comes back through run(), which recognises it by its title.
 */
#include "views/filelist/EmptyState.h"

#include "model/pane/PaneState.h"
#include "model/window/WindowState.h"
#include "services/fileops/Clipboard.h"
#include "services/themes/Theme.h"
#include "views/controls/indicators/SymbolView.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/filelist/EmptyAction.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

constexpr int emptyStateSpacing = 10;
constexpr int emptyStateRowSpacing = 6;
constexpr int emptyStateRowTopPadding = 4;
constexpr qreal emptyStateMessageSymbolSize = 22;
constexpr qreal emptyStateUnavailableSymbolSize = 36;
constexpr int emptyStateMargin = 20;
constexpr int emptyStateWidestText = 420;

// These titles also serve as keys: content() lists them, emptyActionSymbol() picks a symbol by
// them and run() picks the action. A new button needs an entry in all three.
const QString newFolderTitle = QStringLiteral("New Folder");
const QString newFileTitle = QStringLiteral("New File");
const QString newNoteTitle = QStringLiteral("New Note");
const QString pasteTitle = QStringLiteral("Paste");

QString emptyActionSymbol(const QString& title)
{
    if (title == newFolderTitle)
        return QStringLiteral("folder.badge.plus");
    if (title == newFileTitle)
        return QStringLiteral("doc.badge.plus");
    if (title == newNoteTitle)
        return QStringLiteral("square.and.pencil");
    return QStringLiteral("doc.on.clipboard");
}

} // namespace

EmptyState::Content EmptyState::content(const std::optional<QString>& error, bool hasItems, bool isLoading,
                                        const QString& filter, const std::optional<Listing>& listing, bool hasFiles)
{
    Content content;
    // An error comes before everything else, so it is shown even if the pane still holds items or
    // is loading.
    if (error) {
        content.look = Content::Look::unavailable;
        content.symbol = QStringLiteral("exclamationmark.triangle");
        content.title = QStringLiteral("Can't open this folder");
        content.description = *error;
        return content;
    }
    // While loading, an empty item list proves nothing yet, so no message is shown that the
    // arriving items would contradict.
    if (hasItems || isLoading)
        return content;
    content.look = Content::Look::message;
    content.symbol = filter.isEmpty() ? QStringLiteral("tray") : QStringLiteral("line.3.horizontal.decrease");
    // No listing means an ordinary folder. Buttons are offered only without a filter, since a
    // filtered folder may hold items that are merely not shown.
    if (!listing) {
        if (!filter.isEmpty()) {
            content.title = QStringLiteral("Nothing matches “") + ControlStyle::singleLine(filter) + QStringLiteral("”");
        } else {
            content.title = QStringLiteral("This folder is empty");
            content.actions = {newFolderTitle, newFileTitle, newNoteTitle};
            if (hasFiles)
                content.actions.append(pasteTitle);
        }
        return content;
    }
    switch (listing->kind.which()) {
    case Listing::Kind::Case::trash:
        content.title = QStringLiteral("The Trash is empty");
        break;
    case Listing::Kind::Case::recents:
        content.title = QStringLiteral("Nothing opened lately");
        break;
    default:
        content.title = QStringLiteral("Nothing found");
        break;
    }
    return content;
}

EmptyState::Content EmptyState::content(const PaneState& pane, bool hasFiles)
{
    return content(pane.error(), !pane.items().isEmpty(), pane.isLoading(), pane.filter(), pane.listing(), hasFiles);
}

EmptyState::EmptyState(FileListContext context, QWidget* parent) : QWidget(parent), m_context(std::move(context))
{
    auto* layout = Layouts::column(this, emptyStateSpacing);
    m_symbol = new SymbolView(QString(), emptyStateMessageSymbolSize, Theme::textTertiary, this);
    layout->addWidget(m_symbol, 0, Qt::AlignHCenter);
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    layout->addWidget(m_title);
    m_description = new QLabel(this);
    m_description->setTextFormat(Qt::PlainText);
    m_description->setAlignment(Qt::AlignCenter);
    m_description->setWordWrap(true);
    m_description->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_description);
    m_row = new QWidget(this);
    m_rowLayout = new QHBoxLayout(m_row);
    m_rowLayout->setContentsMargins(0, emptyStateRowTopPadding, 0, 0);
    m_rowLayout->setSpacing(emptyStateRowSpacing);
    layout->addWidget(m_row, 0, Qt::AlignHCenter);

    PaneState& pane = *m_context.pane;
    // One change of folder may send several of these signals; refresh() compares before it touches
    // the widgets, so the extra calls cost little.
    for (auto signal : {&PaneState::errorChanged, &PaneState::itemsChanged, &PaneState::isLoadingChanged,
                        &PaneState::filterChanged, &PaneState::listingChanged})
        connect(&pane, signal, this, &EmptyState::refresh);
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &EmptyState::refresh);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            refresh();
    });
    ControlStyle::followTheme(this, [this] { applyTheme(); });
    // The widget sits in no layout of its parent, so it has to watch the parent's resize events to
    // stay centred.
    if (parent)
        parent->installEventFilter(this);
    // Needed before refresh(): if the pane has items, the new content equals the default m_shown,
    // refresh() returns early, and nothing else would keep the widget from appearing along with
    // its parent.
    hide();
    refresh();
}


void EmptyState::refresh()
{
    const Content next = content(*m_context.pane, Clipboard::shared().hasFiles());
    if (next == m_shown)
        return;
    // Stored before rebuild(), which reads m_shown and may show the widget; showEvent() then calls
    // refresh() again, and that call finds nothing new.
    m_shown = next;
    rebuild();
}

void EmptyState::rebuild()
{
    const bool nothing = m_shown.look == Content::Look::nothing;
    // When there is nothing to say the labels and buttons keep their old content, as the whole
    // widget is hidden below.
    if (!nothing) {
        m_title->setText(m_shown.title);
        m_description->setText(m_shown.description);
        m_description->setVisible(m_shown.look == Content::Look::unavailable);
        QStringList oldTitles;
        for (EmptyAction* button : std::as_const(m_buttons))
            oldTitles.append(button->title());
        // Buttons are replaced only if the titles differ. Copying a file, for example, turns three
        // titles into four by adding Paste, while a changed filter text leaves the empty row
        // alone.
        if (oldTitles != m_shown.actions) {
            // A button may be running its action right now: it goes later.
            for (EmptyAction* button : std::as_const(m_buttons)) {
                m_rowLayout->removeWidget(button);
                button->hide();
                button->deleteLater();
            }
            m_buttons.clear();
            for (const QString& title : m_shown.actions) {
                auto* button = new EmptyAction(title, emptyActionSymbol(title), [this, title] { run(title); }, m_row);
                m_rowLayout->addWidget(button, 0, Qt::AlignCenter);
                m_buttons.append(button);
            }
        }
        m_row->setVisible(!m_shown.actions.isEmpty());
        applyTheme();
    }
    // Suppression only affects visibility: the labels and buttons are already up to date when it
    // is lifted.
    setVisible(!nothing && !m_suppressed);
    if (!nothing && !m_suppressed) {
        place();
        raise();
    }
}

void EmptyState::setSuppressed(bool suppressed)
{
    if (suppressed == m_suppressed)
        return;
    m_suppressed = suppressed;
    // Goes straight to rebuild(), because the content has not changed and refresh() would return
    // early.
    rebuild();
}

// Runs both for new content and for a new theme, so it sets everything that depends on either,
// including the symbol's name and size.
void EmptyState::applyTheme()
{
    const bool unavailable = m_shown.look == Content::Look::unavailable;
    const ThemeColor colour = unavailable ? Theme::textSecondary : Theme::textTertiary;
    const double fontSize = ControlStyle::themeFontSize();
    m_symbol->setName(m_shown.symbol);
    m_symbol->setSize(unavailable ? emptyStateUnavailableSymbolSize : emptyStateMessageSymbolSize);
    m_symbol->setColor(colour);
    m_title->setFont(unavailable ? ControlStyle::font(fontSize + 4, QFont::Bold) : ControlStyle::font(fontSize));
    m_description->setFont(ControlStyle::font(fontSize));
    for (QLabel* label : {m_title, m_description}) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, colour);
        label->setPalette(colours);
    }
    // New fonts change the text's height and the buttons' widths, so a shown widget has to be
    // measured again.
    if (!isHidden())
        place();
}

void EmptyState::place()
{
    QWidget* host = parentWidget();
    if (!host)
        return;
    // A host 800 wide leaves 760, and the text is capped at 420; a host 300 wide leaves 260, and
    // the text takes all of it.
    const int available = std::max(0, host->width() - 2 * emptyStateMargin);
    const int widest = std::min(emptyStateWidestText, available);
    // A row of buttons wider than the host (a narrow Miller column) stacks them instead of cutting them.
    int rowWidth = 0;
    // Summed from the buttons' hints and not asked of the row, whose own hint depends on the
    // direction it has now. Three buttons of 90 need 270 plus two gaps of 6, which is 282: they
    // stack if 260 is available and stay side by side if 760 is.
    for (const EmptyAction* button : std::as_const(m_buttons))
        rowWidth += button->sizeHint().width();
    rowWidth += emptyStateRowSpacing * std::max<int>(0, int(m_buttons.size()) - 1);
    const QBoxLayout::Direction direction = rowWidth <= available ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_rowLayout->direction() != direction)
        m_rowLayout->setDirection(direction);
    // A row wider than the text limit widens the whole widget: four buttons of 120 need 498, which
    // beats 420.
    const int width = std::max(widest, !m_row->isHidden() ? m_row->sizeHint().width() : 0);
    // The wrapped labels grow taller as the width shrinks, so the height can only be asked for
    // once the width is settled.
    const int height = layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : sizeHint().height();
    setGeometry((host->width() - width) / 2, (host->height() - height) / 2, width, height);
}

bool EmptyState::eventFilter(QObject* watched, QEvent* event)
{
    // Also while the host is not shown yet: a new layout is sized before it appears.
    if (watched == parentWidget() && event->type() == QEvent::Resize && !isHidden())
        place();
    // The resize is only observed, and the host still handles it.
    return QWidget::eventFilter(watched, event);
}

void EmptyState::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The clipboard may have changed while the state was not on screen.
    refresh();
    // refresh() places the widget only when the content changed, but the host may have been
    // resized while this was hidden, and those resizes are ignored.
    place();
}

// The focus comes first, so that the window call, which names no pane, works on this one. A title
// that matches none of the four does nothing.
void EmptyState::run(const QString& title)
{
    if (m_context.focus)
        m_context.focus();
    WindowState& window = m_context.window;
    if (title == newFolderTitle)
        window.newFolder();
    else if (title == newFileTitle)
        window.newFile();
    else if (title == newNoteTitle)
        window.newNote();
    else if (title == pasteTitle)
        window.paste(false);
}
