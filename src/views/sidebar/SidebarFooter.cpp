/*
 * Provides the sidebar's footer bar, its small buttons, the search button and the content of the
 * new-group popover. The footer keeps no state about naming or customizing: it asks the popover
 * and the window each time. Pressing "New group" presents the popover, whose builder creates a
 * NewGroupPopup for the active pane's folder. The popup writes the group to the shared
 * SidebarStore and then calls its `done` callback, through which the footer closes the popover.
 * The window is held by reference and must outlive the footer.
 */
#include "views/sidebar/SidebarFooter.h"

#include "model/pane/PaneState.h"
#include "model/sidebar/SidebarStore.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "services/themes/Theme.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/buttons/TollinButton.h"
#include "views/controls/buttons/TollinCheckbox.h"
#include "views/controls/fields/TollinField.h"
#include "views/controls/indicators/KeyHint.h"
#include "views/controls/popovers/PopoverAnchor.h"
#include "views/controls/popovers/PopupPanel.h"
#include "views/controls/popovers/TollinTooltip.h"
#include "views/controls/style/ControlStyle.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

// FooterButton

FooterButton::FooterButton(QString title, QString symbol, std::function<void()> action, QWidget* parent)
    : TitledButton(std::move(title), std::move(symbol), std::move(action), parent)
{
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

QSize FooterButton::sizeHint() const
{
    const QFontMetricsF metrics(ControlStyle::font(ControlStyle::themeFontSize() - 1));
    const qreal symbol = ControlStyle::symbolSide(11);
    // Left padding, symbol, gap, title and right padding, in the same font and with the same
    // offsets as paintEvent(), so the two must be changed together. With a symbol side of 14 and a
    // title 60.4 wide, 8 + 14 + 6 + 60.4 + 8 = 96.4 is rounded up to 97, as rounding down could
    // cut the last letter.
    return {int(std::ceil(8 + symbol + 6 + metrics.horizontalAdvance(title()) + 8)), 26};
}

void FooterButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovering())
        ControlStyle::fillShape(painter, rect(), ControlStyle::themeRadius(), Theme::hover);
    const QColor color = isHovering() ? Theme::textSecondary.color() : Theme::textTertiary.color();
    const qreal symbol = ControlStyle::symbolSide(11);
    ControlStyle::drawSymbol(painter, this->symbol(), QPointF(8 + symbol / 2, height() / 2.0), 11, color);
    painter.setFont(ControlStyle::font(ControlStyle::themeFontSize() - 1));
    painter.setPen(color);
    // The rectangle reaches past the right edge, which does no harm to left-aligned text: the
    // widget clips it, and sizeHint() asks for enough room.
    painter.drawText(QRectF(8 + symbol + 6, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, title());
}

// SmallIconButton

SmallIconButton::SmallIconButton(QString symbol, QString help, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), m_symbol(std::move(symbol))
{
    setFixedSize(side, side);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(help);
    tollinTooltip(this, help);
    // The callback may be empty, in which case a click does nothing. It is moved into the
    // connection, so the button needs no member for it.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    ControlStyle::followTheme(this);
}

void SmallIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ControlStyle::drawSymbol(painter, m_symbol, QRectF(rect()).center(), 10, Theme::textTertiary.color());
}

// SearchButton

SearchButton::SearchButton(std::function<void()> action, QWidget* parent)
    : HoverButton(parent)
    , m_hint(new KeyHint(QKeySequence(Qt::CTRL | Qt::Key_K).toString(QKeySequence::NativeText), this))
{
    setFixedHeight(buttonHeight);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Jump to…"));
    // The hint is a child lying on top of the button. Without this, clicks on it would go to the
    // hint instead of the button.
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    ControlStyle::followTheme(this);
}

void SearchButton::resizeEvent(QResizeEvent*)
{
    const QSize hint = m_hint->sizeHint();
    // Placed by hand because the button has no layout: 5 points from the right edge and centred
    // vertically. In a button 180 by 30, a hint of 30 by 18 sits at x = 145, y = 6.
    m_hint->setGeometry(width() - 5 - hint.width(), (height() - hint.height()) / 2, hint.width(), hint.height());
}

void SearchButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = ControlStyle::themeRadius();
    // The fill comes first so that the border drawn next stays visible on top of it.
    ControlStyle::fillShape(painter, rect(), radius, isHovering() ? Theme::pressed : Theme::hover);
    ControlStyle::strokeInside(painter, rect(), radius, Theme::border);
    const qreal size = ControlStyle::themeFontSize();
    const QColor color = Theme::textSecondary.color();
    const qreal symbol = ControlStyle::symbolSide(size);
    ControlStyle::drawSymbol(painter, QStringLiteral("magnifyingglass"), QPointF(8 + symbol / 2, height() / 2.0), size,
                             color);
    painter.setFont(ControlStyle::font(size));
    painter.setPen(color);
    painter.drawText(QRectF(8 + symbol + 8, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Jump to…"));
}

// NewGroupPopup

QString NewGroupPopup::checkboxLabel(const QString& folder)
{
    // The last part of the path: "/srv/Work" gives Add “Work”. The root has no file name, hence
    // the replacement below.
    QString name = QFileInfo(folder).fileName();
    if (name.isEmpty())
        name = QStringLiteral("/");
    return QStringLiteral("Add “") + name + QStringLiteral("”");
}

NewGroupPopup::NewGroupPopup(std::optional<QString> folder, std::function<void()> done, QWidget* parent)
    : QWidget(parent), m_folder(std::move(folder)), m_done(std::move(done))
{
    setFixedWidth(280);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);

    auto* title = new QLabel(QStringLiteral("New Group"), this);
    title->setFont(ControlStyle::font(ControlStyle::themeFontSize(), QFont::Medium));
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::WindowText, Theme::text.color());
    title->setPalette(titlePalette);
    column->addWidget(title);

    // Return calls create() directly and so bypasses the disabled state of the Create button. That
    // is why create() checks the name again.
    m_name = new TollinField(QStringLiteral("Name, like Client work"), {}, Qt::AlignLeading, [this] { create(); },
                             true, this);
    column->addWidget(m_name);

    // Without a folder there is no checkbox and m_addFolder stays null, which create() and callers
    // of folderCheckbox() have to allow for.
    if (m_folder) {
        m_addFolder = new TollinCheckbox(checkboxLabel(*m_folder), true, this);
        column->addWidget(m_addFolder);
    }

    auto* hint = new QLabel(QStringLiteral("Drag folders onto the group later to add more."), this);
    hint->setWordWrap(true);
    hint->setFont(ControlStyle::font(ControlStyle::themeFontSize() - 1));
    QPalette hintPalette = hint->palette();
    hintPalette.setColor(QPalette::WindowText, Theme::textTertiary.color());
    hint->setPalette(hintPalette);
    column->addWidget(hint);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    m_cancel = new TollinButton(QStringLiteral("Cancel"), TollinButtonStyle::Kind::secondary, this);
    m_create = new TollinButton(QStringLiteral("Create"), TollinButtonStyle::Kind::primary, this);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_create);
    column->addLayout(buttons);

    // Cancelling only reports that the popup is done; the store is not touched.
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (m_done)
            m_done();
    });
    connect(m_create, &QAbstractButton::clicked, this, &NewGroupPopup::create);
    connect(m_name, &TollinField::textChanged, this, &NewGroupPopup::updateCreate);
    // The signal reports later changes only, so the button's first state has to be set here. It
    // must come after m_create and m_name exist.
    updateCreate();
}

void NewGroupPopup::updateCreate()
{
    // Uses the same trimming as create(), so the button is enabled exactly when create() would go
    // on to store a group.
    m_create->setEnabled(!SidebarStore::trimmedName(m_name->text()).isEmpty());
}

void NewGroupPopup::create()
{
    const QString name = SidebarStore::trimmedName(m_name->text());
    if (name.isEmpty())
        return;
    // Stays empty when there is no folder or its box is unticked, and the group is then made
    // without folders.
    QList<QString> urls;
    if (m_folder && m_addFolder && m_addFolder->isChecked())
        urls.append(*m_folder);
    SidebarStore::shared().newGroup(name, urls, false);
    // Comes last: in the footer this callback closes the popover this widget belongs to, so no
    // member should be used after it.
    if (m_done)
        m_done();
}

// SidebarFooter

SidebarFooter::SidebarFooter(WindowState& window, QWidget* parent)
    : QWidget(parent), m_window(window)
{
    setFixedHeight(footerHeight);
    auto* row = new QHBoxLayout(this);
    // The 1-point top margin leaves room for the border line drawn in paintEvent().
    row->setContentsMargins(10, 1, 10, 0);
    row->setSpacing(4);
    m_newGroup = new FooterButton(QStringLiteral("New group"), QStringLiteral("plus"), [this] { setNaming(true); }, this);
    row->addWidget(m_newGroup);
    row->addStretch(1);
    m_customize = new GhostButton(QStringLiteral("Customize (%1)")
                                      .arg(QKeySequence(Qt::CTRL | Qt::Key_Comma).toString(QKeySequence::NativeText)),
                                  QStringLiteral("slider.horizontal.3"), window.customizing().has_value(),
                                  [this] {
                                      // The window's state is read at the time of the click. If
                                      // the settings are open on whichever page, the click closes
                                      // them; only from the closed state does it open the Sidebar
                                      // page.
                                      if (m_window.customizing())
                                          m_window.setCustomizing(std::nullopt);
                                      else
                                          m_window.setCustomizing(CustomizeTab::sidebar);
                                  },
                                  this);
    row->addWidget(m_customize);
    // The settings can also be opened or closed from elsewhere, so the button's active look
    // follows the window's signal and not its own clicks.
    connect(&window, &WindowState::panelChanged, this,
            [this] { m_customize->setActive(m_window.customizing().has_value()); });

    // The builder looks up the active tab and pane when it runs, not when the footer is made, so
    // the popup offers the folder of the pane active at that moment.
    m_popover = tollinPopover(m_newGroup, true, [this]() -> QWidget* {
        std::optional<QString> folder;
        const auto pane = m_window.activeTab()->activePane();
        // A pane showing a listing has no folder to offer: `folder` stays empty and the popup
        // leaves out its checkbox.
        if (!pane->listing())
            folder = pane->url();
        auto* popup = new NewGroupPopup(folder, [this] { setNaming(false); });
        // Held in a QPointer, so popup() turns null by itself once the popup is destroyed.
        m_popup = popup;
        return popup;
    });
    ControlStyle::followTheme(this);
}

bool SidebarFooter::isNaming() const
{
    // The popover is the only record of this state, so there is no second flag to keep in step
    // when it closes.
    return m_popover->isPresented();
}

void SidebarFooter::setNaming(bool naming)
{
    m_popover->setPresented(naming);
}

void SidebarFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), 1), Theme::border.color());
}
