/*
 * Draws the New button, fills its popover and carries out the chosen row. rows is the single table
 * of titles, symbols, key texts and enabled states; makeList turns it into widgets whose actions
 * close the popover and then call run. run activates this button's pane before it calls the
 * window, since the window's functions are not told which pane to use. The open state is read from
 * the popover, for the colour as well.
 */
#include "views/header/NewMenu.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "services/fileops/Clipboard.h"
#include "services/themes/Theme.h"
#include "views/controls/popovers/PopoverAnchor.h"
#include "views/controls/popovers/PopupDivider.h"
#include "views/controls/popovers/PopupPanel.h"
#include "views/controls/popovers/PopupRow.h"
#include "views/controls/style/ControlStyle.h"

#include <QFontMetricsF>
#include <QKeySequence>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Gives the platform's own spelling, for example Ctrl+V for Qt::CTRL with Qt::Key_V on Linux. The
// text is for display; no shortcut is registered here.
QString newMenuKeys(QKeyCombination keys)
{
    return QKeySequence(keys).toString(QKeySequence::NativeText);
}

// Shared by sizeHint and paintEvent, so the measured word is the drawn word.
QFont newMenuFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize() - 1);
}

constexpr qreal newMenuSymbolSize = 11;

} // namespace

// The list order is the display order. Only Paste depends on the argument; the other rows are
// always enabled.
QList<NewMenu::Row> NewMenu::rows(bool clipboardHasFiles)
{
    return {
        {Row::Action::newFolder, QStringLiteral("New Folder"), QStringLiteral("folder.badge.plus"),
         newMenuKeys(Qt::SHIFT | Qt::CTRL | Qt::Key_N), true},
        {Row::Action::newFile, QStringLiteral("New File"), QStringLiteral("doc.badge.plus"),
         newMenuKeys(Qt::ALT | Qt::CTRL | Qt::Key_N), true},
        {Row::Action::newNote, QStringLiteral("New Note"), QStringLiteral("square.and.pencil"),
         newMenuKeys(Qt::ALT | Qt::SHIFT | Qt::CTRL | Qt::Key_N), true},
        {Row::Action::paste, QStringLiteral("Paste"), QStringLiteral("doc.on.clipboard"),
         newMenuKeys(Qt::CTRL | Qt::Key_V), clipboardHasFiles},
    };
}

NewMenu::NewMenu(WindowState& window, std::shared_ptr<PaneState> pane, QWidget* parent)
    : HoverButton(parent), m_window(window), m_pane(std::move(pane)),
      m_popover(tollinPopover(this, false, [this] { return makeList(); }))
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(QStringLiteral("New folder, file or note here"));
    setAccessibleName(QStringLiteral("New"));
    connect(this, &QAbstractButton::clicked, this, [this] { m_popover->setPresented(true); });
    connect(m_popover, &PopoverAnchor::presentedChanged, this, [this] { update(); });
    ControlStyle::followTheme(this);
}

bool NewMenu::isOpen() const
{
    return m_popover->isPresented();
}

void NewMenu::run(Row::Action action)
{
    WindowState& window = m_window;
    // Activation must come before the switch, or the action could land in another pane. Without an
    // active tab this step is skipped and the action still runs. The switch then uses only the
    // local reference and the argument, so it reads no member after activate returns.
    if (const WindowState::Tab tab = window.activeTab())
        tab->activate(*m_pane);
    switch (action) {
    case Row::Action::newFolder:
        window.newFolder();
        break;
    case Row::Action::newFile:
        window.newFile();
        break;
    case Row::Action::newNote:
        window.newNote();
        break;
    case Row::Action::paste:
        window.paste(false);
        break;
    }
}

QWidget* NewMenu::makeList()
{
    auto* list = new QWidget;
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(listPadding, listPadding, listPadding, listPadding);
    layout->setSpacing(listSpacing);
    // 210 wide, or wider where the desktop's key names need it (they are longer than symbols).
    int widest = 0;
    // The clipboard is asked while the list is being built, so a list already made keeps its Paste
    // state if the clipboard changes.
    for (const Row& row : rows(Clipboard::shared().hasFiles())) {
        if (row.action == Row::Action::paste)
            layout->addWidget(new PopupDivider(list));
        // Copied because row refers into a temporary list that is gone by the time the item is
        // clicked.
        const Row::Action action = row.action;
        auto* item = new PopupRow(row.title, row.symbol, false, false, row.shortcut, row.isEnabled, [this, action] {
            m_popover->setPresented(false);
            run(action);
        });
        widest = std::max(widest, item->sizeHint().width());
        layout->addWidget(item);
    }
    // A widest row of 230 needs 230 + 2 * 5 = 240 and gets it; one of 150 needs 160 and gets the
    // minimum of 210.
    list->setFixedWidth(std::max(listWidth, widest + 2 * listPadding));
    return list;
}

QSize NewMenu::sizeHint() const
{
    // The word is measured in the current theme font, and the total is rounded up so that a
    // fraction does not cut the last letter.
    const qreal text = QFontMetricsF(newMenuFont()).horizontalAdvance(QStringLiteral("New"));
    return {int(std::ceil(2 * padding + ControlStyle::symbolSide(newMenuSymbolSize) + spacing + text)), height};
}

void NewMenu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ControlStyle::fillShape(painter, rect(), radius, Theme::hover);
    const QColor color = (isHovering() || isOpen()) ? Theme::text.color() : Theme::textSecondary.color();
    // drawSymbol is given a centre point, hence half the side is added to the padding; the text
    // starts one spacing after the symbol's full side.
    const qreal side = ControlStyle::symbolSide(newMenuSymbolSize);
    ControlStyle::drawSymbol(painter, QStringLiteral("plus"), QPointF(padding + side / 2, height / 2.0),
                             newMenuSymbolSize, color);
    painter.setFont(newMenuFont());
    painter.setPen(color);
    painter.drawText(QRectF(padding + side + spacing, 0, width(), height),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, QStringLiteral("New"));
}
