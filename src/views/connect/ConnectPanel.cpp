#include "views/connect/ConnectPanel.h"

#include "model/Servers.h"
#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "services/themes/Theme.h"
#include "services/toasts/Toasts.h"
#include "support/concurrency/TaskOwner.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/buttons/HoverButton.h"
#include "views/controls/buttons/PanelButton.h"
#include "views/controls/fields/TollinField.h"
#include "views/controls/indicators/Spinner.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/CardParts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/customize/SettingsText.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>

namespace {

constexpr int connectHeaderInset = 16;
constexpr int connectHeaderSpacing = 10;
constexpr int connectSectionInset = 18;
constexpr int connectListInset = 10;
constexpr int connectFooterVertical = 12;
constexpr qreal connectRowSymbolSize = 11;
constexpr qreal forgetSymbolSize = 9;

// The row's forget button: the cross symbol, shown while the pointer is over the row.
class ForgetServerButton : public HoverButton {
public:
    ForgetServerButton(std::function<void()> action, QWidget* parent) : HoverButton(parent)
    {
        setToolTip(QStringLiteral("Forget this server"));
        setAccessibleName(QStringLiteral("Forget this server"));
        setCursor(Qt::ArrowCursor);
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    }

    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ControlStyle::drawSymbol(painter, QStringLiteral("xmark"), QRectF(rect()).center(), forgetSymbolSize,
                                 QColor(Theme::textTertiary));
    }
};

// The recent servers' rows: as high as all of them, and scrolled only when
// the card would otherwise grow out of its window (one row at least).
class RecentScroll : public QScrollArea {
public:
    explicit RecentScroll(QWidget* parent) : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setFocusPolicy(Qt::NoFocus);
        viewport()->setAutoFillBackground(false);
    }

    QSize sizeHint() const override
    {
        const QWidget* rows = widget();
        return rows ? QSize(rows->sizeHint().width(), rows->sizeHint().height()) : QSize();
    }
    QSize minimumSizeHint() const override { return {0, RecentServerRow::rowHeight}; }
};

// Mounts `url`; on success closes the window's panel, shows the share in its
// active pane, gives the keyboard back to the file list and confirms it.
// Belongs to no view: it finishes on the window whether or not the panel is
// still shown.
QCoro::Task<> connectInWindow(QUrl url, QPointer<WindowState> window)
{
    const std::optional<QString> folder = co_await Servers::shared().connect(url);
    if (!folder || !window)
        co_return;
    window->setIsConnecting(false);
    window->activeTab()->activePane()->navigate(*folder, {});
    window->setListFocusRequest(window->listFocusRequest() + 1);
    const QString host = url.host(QUrl::FullyEncoded);
    Toasts::shared().show(QStringLiteral("Connected to ") + (host.isEmpty() ? QFileInfo(*folder).fileName() : host),
                          QStringLiteral("network"));
}

} // namespace

ConnectPanel::ConnectPanel(WindowState& window, WindowFocus& focus, QWidget* parent)
    : PanelCard(window, focus,
                {.radius = cardRadius, .dim = dimOpacity, .clipsToShape = true},
                {.size = [](QSize) { return QSize(cardWidth, -1); }, .heightMargin = windowMargin, .top = std::nullopt},
                {.onEscape = true, .onOutsidePress = true, .close = [this] { close(); }},
                {.target = FocusTarget::customize(), .claimDelayMs = focusDelayMs, .take = Take::whenVisible,
                 .takesBackOnSlot = true},
                parent)
    , m_window(&window)
{
    QWidget* surface = card();
    QVBoxLayout* column = cardColumn();
    column->setSizeConstraint(QLayout::SetNoConstraint);

    PanelHeader* header = addHeader({.symbol = QStringLiteral("network"),
                                     .symbolSize = 15,
                                     .symbolColor = Theme::accent,
                                     .symbolFrameWidth = SettingsSymbol::frameWidth,
                                     .title = new SettingsLabel(QStringLiteral("Connect to Server"), 2, QFont::DemiBold,
                                                                Theme::text, SettingsLabel::Lines::one),
                                     .titleStretch = 1,
                                     .closeTitle = QStringLiteral("Cancel (Esc)"),
                                     .margins = {connectHeaderInset, connectHeaderInset, connectHeaderInset, connectHeaderInset},
                                     .spacing = connectHeaderSpacing});
    m_close = header->closeButton();
    addRule();

    auto* addressSection = new QWidget(surface);
    auto* addressColumn = new QVBoxLayout(addressSection);
    addressColumn->setContentsMargins(connectSectionInset, connectSectionInset, connectSectionInset, connectSectionInset);
    addressColumn->setSpacing(8);
    m_field = new TollinField(QStringLiteral("smb://nas.local/share"), QString(), Qt::AlignLeading,
                              [this] { connectToAddress(); }, false, addressSection);
    addressColumn->addWidget(m_field);
    addressColumn->addWidget(new SettingsLabel(
        QStringLiteral("smb://, sftp://, afp://, nfs://, ftp:// or https:// (WebDAV). A bare name means SMB."), -1,
        QFont::Normal, Theme::textTertiary, SettingsLabel::Lines::wrap, addressSection));
    column->addWidget(addressSection);

    // Only the recent servers give way when the card meets its window's edges.
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    addressSection->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_recentArea = new QWidget(surface);
    auto* recentColumn = Layouts::column(m_recentArea);
    recentColumn->addWidget(new BorderLine(Qt::Horizontal, m_recentArea));
    auto* recentSection = new QWidget(m_recentArea);
    auto* sectionColumn = new QVBoxLayout(recentSection);
    sectionColumn->setContentsMargins(connectListInset, connectListInset, connectListInset, connectListInset);
    sectionColumn->setSpacing(2);
    auto* heading = new QWidget(recentSection);
    auto* headingLine = new QHBoxLayout(heading);
    headingLine->setContentsMargins(8, 0, 8, 4);
    headingLine->addWidget(new SettingsLabel(QStringLiteral("Recent"), -2, QFont::Medium, Theme::textTertiary,
                                             SettingsLabel::Lines::one, heading));
    heading->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    sectionColumn->addWidget(heading);
    m_recentScroll = new RecentScroll(recentSection);
    m_recentRows = new QWidget(m_recentScroll);
    Layouts::column(m_recentRows, 2);
    m_recentScroll->setWidget(m_recentRows);
    m_recentRows->setAutoFillBackground(false); // the card shows through (the scroll area fills what it holds)
    sectionColumn->addWidget(m_recentScroll, 1);
    recentColumn->addWidget(recentSection, 1);
    column->addWidget(m_recentArea, 1);

    column->addWidget(new BorderLine(Qt::Horizontal, surface));
    auto* footer = new QWidget(surface);
    footer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* footerLine = new QHBoxLayout(footer);
    footerLine->setContentsMargins(connectSectionInset, connectFooterVertical, connectSectionInset, connectFooterVertical);
    m_connecting = new QWidget(footer);
    auto* connectingLine = Layouts::row(m_connecting, 6);
    connectingLine->addWidget(new Spinner(m_connecting), 0, Qt::AlignVCenter);
    connectingLine->addWidget(new SettingsLabel(QStringLiteral("Connecting…"), -1, QFont::Normal, Theme::textTertiary,
                                                SettingsLabel::Lines::wrap, m_connecting),
                              0, Qt::AlignVCenter);
    footerLine->addWidget(m_connecting, 0, Qt::AlignVCenter);
    footerLine->addStretch(1);
    m_cancel = new PanelButton(QStringLiteral("Cancel"), false, footer);
    m_connect = new PanelButton(QStringLiteral("Connect"), true, footer);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { close(); });
    connect(m_connect, &QAbstractButton::clicked, this, [this] { connectToAddress(); });
    footerLine->addWidget(m_cancel, 0, Qt::AlignVCenter);
    footerLine->addWidget(m_connect, 0, Qt::AlignVCenter);
    column->addWidget(footer);

    Servers& servers = Servers::shared();
    const QStringList& recent = servers.recent();
    m_field->setText(recent.isEmpty() ? QString() : recent.first());
    connect(m_field, &TollinField::textChanged, this, [this] {
        const QString text = address();
        for (RecentServerRow* row : rows())
            row->setChosen(row->address() == text);
        followState();
    });
    connect(&servers, &Servers::recentChanged, this, &ConnectPanel::showRecent);
    connect(&servers, &Servers::isConnectingChanged, this, &ConnectPanel::followState);
    setKeyboardWidget(m_field->lineEdit());
    showRecent();
    followState();
    placeCard();
}

QString ConnectPanel::address() const
{
    return m_field->text();
}

void ConnectPanel::setAddress(const QString& address)
{
    m_field->setText(address);
}

QList<RecentServerRow*> ConnectPanel::rows() const
{
    QList<RecentServerRow*> shown;
    // Rows of an earlier list wait hidden for their deletion.
    for (RecentServerRow* row : m_recentRows->findChildren<RecentServerRow*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!row->isHidden())
            shown.append(row);
    }
    return shown;
}

void ConnectPanel::showRecent()
{
    QLayout* rowsColumn = m_recentRows->layout();
    while (QLayoutItem* item = rowsColumn->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const QStringList& recent = Servers::shared().recent();
    m_recentArea->setVisible(!recent.isEmpty());
    const QString text = address();
    for (const QString& server : recent) {
        auto* row = new RecentServerRow(
            server, server == text, [this, server] { setAddress(server); },
            [this, server] {
                setAddress(server);
                connectToAddress();
            },
            [server] { Servers::shared().forget(server); }, m_recentRows);
        rowsColumn->addWidget(row);
    }
    m_recentScroll->updateGeometry();
    placeCard();
}

void ConnectPanel::followState()
{
    const bool connecting = Servers::shared().isConnecting();
    m_connecting->setVisible(connecting);
    m_connect->setEnabled(!connecting && Servers::address(address()).has_value());
}

void ConnectPanel::connectToAddress()
{
    const std::optional<QUrl> url = Servers::address(address());
    if (!url || Servers::shared().isConnecting() || !m_window)
        return;
    m_window->tasks().keep(connectInWindow(*url, m_window));
}

void ConnectPanel::close()
{
    Servers::shared().cancel();
    if (!m_window)
        return;
    if (m_window->isConnecting())
        m_window->setIsConnecting(false);
    m_window->setListFocusRequest(m_window->listFocusRequest() + 1);
}

void ConnectPanel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        connectToAddress();
        return;
    default:
        PanelCard::keyPressEvent(event);
    }
}

RecentServerRow::RecentServerRow(QString address, bool isChosen, std::function<void()> onChoose,
                                 std::function<void()> onConnect, std::function<void()> onForget, QWidget* parent)
    : HoverWidget(parent)
    , m_address(std::move(address))
    , m_isChosen(isChosen)
    , m_onChoose(std::move(onChoose))
    , m_onConnect(std::move(onConnect))
    , m_forget(new ForgetServerButton(std::move(onForget), this))
{
    setFixedHeight(rowHeight);
    setAttribute(Qt::WA_Hover);
    m_forget->hide();
    ControlStyle::followTheme(this, [this] { update(); });
}

void RecentServerRow::setChosen(bool chosen)
{
    if (chosen == m_isChosen)
        return;
    m_isChosen = chosen;
    update();
}

void RecentServerRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_isChosen || isHovering())
        ControlStyle::fillShape(painter, rect(), ControlStyle::themeRadius(), Theme::hover);
    const qreal symbolSide = ControlStyle::symbolSide(connectRowSymbolSize);
    ControlStyle::drawSymbol(painter, QStringLiteral("server.rack"), QPointF(inset + symbolSide / 2, height() / 2.0),
                             connectRowSymbolSize, QColor(Theme::textTertiary));
    const QFont font = ControlStyle::font(ControlStyle::themeFontSize());
    painter.setFont(font);
    painter.setPen(QColor(m_isChosen ? Theme::text : Theme::textSecondary));
    const int left = inset + int(std::ceil(symbolSide)) + spacing;
    const int right = width() - inset - (isHovering() ? m_forget->width() + spacing : 0);
    const QRect area(left, 0, std::max(0, right - left), height());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetrics(font).elidedText(m_address, Qt::ElideMiddle, area.width()));
}

void RecentServerRow::hoverChanged()
{
    m_forget->setVisible(isHovering());
}

void RecentServerRow::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && m_onChoose)
        m_onChoose();
}

void RecentServerRow::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && m_onConnect)
        m_onConnect();
}

void RecentServerRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeForget();
}

void RecentServerRow::placeForget()
{
    const QSize size = m_forget->sizeHint();
    m_forget->setGeometry(width() - inset - size.width(), (height() - size.height()) / 2, size.width(), size.height());
}

QWidget* ConnectPanel::create(WindowState& window, WindowFocus& focus, const PanelRequest&, QWidget* parent)
{
    return new ConnectPanel(window, focus, parent);
}
