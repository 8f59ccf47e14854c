#include "views/info/InfoPanel.h"

#include "model/WindowState.h"
#include "records/FileItem.h"
#include "services/FinderTags.h"
#include "services/Toasts.h"
#include "services/themes/Theme.h"
#include "support/Formatters.h"
#include "support/Paths.h"
#include "views/controls/ControlStyle.h"
#include "views/controls/GhostButton.h"
#include "views/icons/FileIcon.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QCoroTask>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QTimer>

namespace {

constexpr qreal infoShadowOpacity = 0.28;
constexpr qreal infoShadowBlur = 40;
constexpr qreal infoShadowOffset = 16;
constexpr int infoHeaderInset = 16;
constexpr int infoHeaderSpacing = 14;
constexpr int infoPictureSide = 52;
constexpr qreal infoStackSymbolSize = 30;
constexpr int infoRowsInset = 18;
constexpr int infoRowsSpacing = 10;
constexpr int infoRowSpacing = 12;
constexpr int infoNameLines = 2;
constexpr int infoValueLines = 3;

void infoSetColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

// The several-items picture: the stack symbol in the accent colour.
class InfoStackPicture : public QWidget {
public:
    explicit InfoStackPicture(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(infoPictureSide, infoPictureSide);
        ControlStyle::followTheme(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ControlStyle::drawSymbol(painter, QStringLiteral("square.stack.3d.up"), QRectF(rect()).center(),
                                 infoStackSymbolSize, Theme::accent);
    }
};

} // namespace

// One labelled row: the label in a 92-wide column, the value (selectable, at
// most three lines, shortened in the middle) and an optional accessory at the trailing edge.
class InfoRow : public QWidget {
public:
    InfoRow(const QString& label, QWidget* parent) : QWidget(parent)
    {
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(infoRowSpacing);
        m_label = new QLabel(label, this);
        m_label->setFixedWidth(InfoPanel::labelWidth);
        m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_value = new QLabel(this);
        m_value->setWordWrap(true);
        m_value->setTextFormat(Qt::PlainText);
        m_value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        m_value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_value->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        line->addWidget(m_label, 0, Qt::AlignTop);
        line->addWidget(m_value, 0, Qt::AlignTop);
        line->addStretch(1);
        m_accessories = new QHBoxLayout;
        m_accessories->setContentsMargins(0, 0, 0, 0);
        line->addLayout(m_accessories);
    }

    QString label() const { return m_label->text(); }
    QString value() const { return m_fullValue; }

    void addAccessory(QWidget* accessory) { m_accessories->addWidget(accessory, 0, Qt::AlignTop); }

    void setValue(const QString& value, bool hasAccessory)
    {
        m_fullValue = value;
        const double size = ControlStyle::themeFontSize();
        const QFont labelFont = ControlStyle::font(size - 1);
        const QFont valueFont = ControlStyle::font(size);
        m_label->setFont(labelFont);
        m_value->setFont(valueFont);
        infoSetColor(m_label, Theme::textTertiary);
        infoSetColor(m_value, Theme::text);
        // The label sits on the value's first baseline.
        m_label->setContentsMargins(0, QFontMetrics(valueFont).ascent() - QFontMetrics(labelFont).ascent(), 0, 0);
        int width = InfoPanel::cardWidth - 2 * infoRowsInset - InfoPanel::labelWidth - infoRowSpacing;
        if (hasAccessory)
            width -= GhostButton::side + infoRowSpacing;
        m_value->setMaximumWidth(width);
        m_value->setText(InfoPanel::elided(value, valueFont, width, infoValueLines, Qt::ElideMiddle));
    }

private:
    QLabel* m_label;
    QLabel* m_value;
    QHBoxLayout* m_accessories;
    QString m_fullValue;
};

InfoPanel::InfoPanel(WindowState& window, QStringList urls, QWidget* parent)
    : QWidget(parent), m_window(&window), m_urls(std::move(urls)), m_card(new QWidget(this)),
      m_shadow(cardRadius, infoShadowOpacity, infoShadowBlur, infoShadowOffset)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    m_card->setFixedWidth(cardWidth);
    for (const QString& url : std::as_const(m_urls)) {
        const FileItem item(url);
        m_anyFolder = m_anyFolder || item.isFolder;
        if (isSingle()) {
            m_brokenTarget = item.brokenTarget;
            m_showsChecksum = !item.isFolder && !item.isPackage;
        }
    }

    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildHeader();

    auto* separator = new QWidget(m_card);
    separator->setFixedHeight(1);
    separator->setAutoFillBackground(true);
    column->addWidget(separator);
    ControlStyle::followTheme(separator, [separator] {
        QPalette palette = separator->palette();
        palette.setColor(QPalette::Window, Theme::border);
        separator->setPalette(palette);
    });
    QPalette separatorPalette = separator->palette();
    separatorPalette.setColor(QPalette::Window, Theme::border);
    separator->setPalette(separatorPalette);

    auto* rowsBox = new QWidget(m_card);
    auto* rowsColumn = new QVBoxLayout(rowsBox);
    rowsColumn->setContentsMargins(infoRowsInset, infoRowsInset, infoRowsInset, infoRowsInset);
    rowsColumn->setSpacing(infoRowsSpacing);
    const auto makeRow = [&](const QString& label) {
        auto* row = new InfoRow(label, rowsBox);
        rowsColumn->addWidget(row);
        return row;
    };
    m_sizeRow = makeRow(QStringLiteral("Size"));
    m_whereRow = makeRow(QStringLiteral("Where"));
    m_whereRow->addAccessory(new GhostButton(QStringLiteral("Copy Path"), QStringLiteral("doc.on.doc"), false,
                                             [this] { copyPath(); }, m_whereRow));
    m_tagsRow = makeRow(QStringLiteral("Tags"));
    m_brokenRow = makeRow(QStringLiteral("Points to"));
    m_linkRow = makeRow(QStringLiteral("Points to"));
    m_createdRow = makeRow(QStringLiteral("Created"));
    m_modifiedRow = makeRow(QStringLiteral("Modified"));
    m_openedRow = makeRow(QStringLiteral("Last opened"));
    m_permissionsRow = makeRow(QStringLiteral("Permissions"));
    m_checksumRow = makeRow(QStringLiteral("SHA-256"));
    m_calculateButton = new GhostButton(QStringLiteral("Calculate SHA-256"), QStringLiteral("number"), false,
                                        [this] { calculateChecksum(); }, m_checksumRow);
    m_copyChecksumButton = new GhostButton(QStringLiteral("Copy Checksum"), QStringLiteral("doc.on.doc"), false,
                                           [this] { copyChecksum(); }, m_checksumRow);
    m_checksumRow->addAccessory(m_calculateButton);
    m_checksumRow->addAccessory(m_copyChecksumButton);
    column->addWidget(rowsBox);

    connect(&FinderTags::shared(), &FinderTags::revisionChanged, this, &InfoPanel::refresh);
    ControlStyle::followTheme(this, [this] {
        refresh();
        update();
    });

    // The facts first, so they show before the first size; then the sizes as they come.
    if (isSingle())
        m_details = InfoFacts::details(m_urls.first());
    m_measuring = FolderSize::measure(m_urls);
    connect(m_measuring.get(), &FolderSize::Stream::received, this, [this](const FolderSize::Result& result) {
        m_size = result;
        refresh();
    });

    refresh();
    if (parent)
        setGeometry(parent->rect());
    placeCard();

    QTimer::singleShot(focusClaimDelayMs, this, [this] {
        setFocus(Qt::OtherFocusReason);
        if (m_window)
            m_window->focusedTarget = FocusTarget::customize();
    });
}

void InfoPanel::buildHeader()
{
    auto* header = new QWidget(m_card);
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(infoHeaderInset, infoHeaderInset, infoHeaderInset, infoHeaderInset);
    line->setSpacing(infoHeaderSpacing);
    if (isSingle()) {
        auto* picture = new FileIcon(FileItem(m_urls.first()), infoPictureSide, header);
        picture->setFixedSize(infoPictureSide, infoPictureSide);
        line->addWidget(picture, 0, Qt::AlignVCenter);
    } else {
        line->addWidget(new InfoStackPicture(header), 0, Qt::AlignVCenter);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->setContentsMargins(0, 0, 0, 0);
    m_name = new QLabel(header);
    m_name->setWordWrap(true);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_kind = new QLabel(header);
    m_kind->setTextFormat(Qt::PlainText);
    texts->addWidget(m_name);
    texts->addWidget(m_kind);
    line->addLayout(texts, 1);
    line->addWidget(new GhostButton(QStringLiteral("Close (Esc)"), QStringLiteral("xmark"), false, [this] { close(); },
                                    header),
                    0, Qt::AlignVCenter);
    static_cast<QVBoxLayout*>(m_card->layout())->addWidget(header);
}

QString InfoPanel::nameText() const
{
    return isSingle() ? Paths::fileName(m_urls.first()) : QString::number(m_urls.size()) + QStringLiteral(" items");
}

QString InfoPanel::kindText() const
{
    return m_details ? m_details->kind : QString();
}

QString InfoPanel::sizeText() const
{
    return InfoFacts::sizeText(m_size, m_anyFolder);
}

void InfoPanel::refresh()
{
    const double fontSize = ControlStyle::themeFontSize();
    const QFont nameFont = ControlStyle::font(fontSize + 2, QFont::DemiBold);
    m_name->setFont(nameFont);
    infoSetColor(m_name, Theme::text);
    const int nameWidth = cardWidth - 2 * infoHeaderInset - infoPictureSide - GhostButton::side - 2 * infoHeaderSpacing;
    m_name->setMaximumWidth(nameWidth);
    m_name->setText(elided(nameText(), nameFont, nameWidth, infoNameLines, Qt::ElideRight));
    m_kind->setFont(ControlStyle::font(fontSize - 1));
    infoSetColor(m_kind, Theme::textTertiary);
    m_kind->setText(kindText());

    const auto show = [](InfoRow* row, bool shown, const QString& value, bool hasAccessory = false) {
        row->setVisible(shown);
        if (shown)
            row->setValue(value, hasAccessory);
    };
    show(m_sizeRow, true, sizeText());
    const bool single = isSingle();
    const QString url = single ? m_urls.first() : QString();
    show(m_whereRow, single, single ? Paths::abbreviatingWithTilde(Paths::parent(url)) : QString(), true);
    QStringList tagNames;
    if (single)
        for (const FinderTag& tag : FinderTags::shared().tags(url))
            tagNames.append(tag.name);
    show(m_tagsRow, single && !tagNames.isEmpty(), tagNames.join(QStringLiteral(", ")));
    show(m_brokenRow, single && m_brokenTarget.has_value(), m_brokenTarget.value_or(QString()) + QStringLiteral("  (missing)"));
    const bool hasDetails = single && m_details.has_value();
    show(m_linkRow, hasDetails && !m_brokenTarget && m_details->linkTarget.has_value(),
         hasDetails ? m_details->linkTarget.value_or(QString()) : QString());
    const auto dateRow = [&](InfoRow* row, const std::optional<QDateTime>& date) {
        show(row, hasDetails && date.has_value(), date ? Formatters::date(*date) : QString());
    };
    dateRow(m_createdRow, hasDetails ? m_details->created : std::nullopt);
    dateRow(m_modifiedRow, hasDetails ? m_details->modified : std::nullopt);
    dateRow(m_openedRow, hasDetails ? m_details->opened : std::nullopt);
    show(m_permissionsRow, hasDetails,
         hasDetails ? m_details->permissions + QStringLiteral("  ·  ") + m_details->owner : QString());

    const bool checksumShown = single && m_showsChecksum;
    const QString checksumValue = m_checksum ? *m_checksum : m_isHashing ? QStringLiteral("Reading…") : QString();
    m_calculateButton->setVisible(!m_checksum && !m_isHashing);
    m_copyChecksumButton->setVisible(m_checksum.has_value());
    show(m_checksumRow, checksumShown, checksumValue, !m_isHashing || m_checksum);
    placeCard();
}

QList<InfoRow*> InfoPanel::rows() const
{
    return {m_sizeRow,     m_whereRow,    m_tagsRow,  m_brokenRow,      m_linkRow,    m_createdRow,
            m_modifiedRow, m_openedRow, m_permissionsRow, m_checksumRow};
}

QStringList InfoPanel::rowLabels() const
{
    QStringList labels;
    for (InfoRow* row : rows())
        if (!row->isHidden())
            labels.append(row->label());
    return labels;
}

QString InfoPanel::rowValue(const QString& label) const
{
    for (InfoRow* row : rows())
        if (!row->isHidden() && row->label() == label)
            return row->value();
    return {};
}

QString InfoPanel::accessoryTitle(const QString& label) const
{
    for (InfoRow* row : rows()) {
        if (row->isHidden() || row->label() != label)
            continue;
        for (GhostButton* button : row->findChildren<GhostButton*>())
            if (!button->isHidden())
                return button->title();
    }
    return {};
}

QRect InfoPanel::cardRect() const
{
    return m_card->geometry();
}

void InfoPanel::placeCard()
{
    QLayout* layout = m_card->layout();
    layout->invalidate();
    layout->activate();
    const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(cardWidth)
                                                   : layout->totalSizeHint().height();
    m_card->setFixedHeight(height);
    m_card->move((width() - cardWidth) / 2, (this->height() - height) / 2);
    update();
}

void InfoPanel::close()
{
    if (!m_window)
        return;
    if (m_window->infoFor())
        m_window->setInfoFor(std::nullopt);
    m_window->setListFocusRequest(m_window->listFocusRequest() + 1);
}

namespace {

// Awaits the checksum and hands it to the panel when it is still there.
QCoro::Task<> infoPanelHash(QPointer<InfoPanel> panel, QString url, std::function<void(std::optional<QString>)> done)
{
    auto hashing = InfoFacts::sha256(url);
    const std::optional<QString> digest = co_await hashing;
    if (panel)
        done(digest);
}

} // namespace

void InfoPanel::calculateChecksum()
{
    if (!isSingle() || m_checksum || m_isHashing)
        return;
    m_isHashing = true;
    refresh();
    QCoro::Task<> task = infoPanelHash(this, m_urls.first(), [this](std::optional<QString> digest) {
        m_checksum = digest.value_or(InfoFacts::readFailureText);
        m_isHashing = false;
        refresh();
    });
    Q_UNUSED(task); // runs on; a result after the panel has gone is dropped
}

void InfoPanel::copyPath()
{
    QGuiApplication::clipboard()->setText(m_urls.first());
    Toasts::shared().show(QStringLiteral("Copied the path"), QStringLiteral("link"));
}

void InfoPanel::copyChecksum()
{
    if (!m_checksum)
        return;
    QGuiApplication::clipboard()->setText(*m_checksum);
    Toasts::shared().show(QStringLiteral("Copied the checksum"), QStringLiteral("number"));
}

QString InfoPanel::elided(const QString& text, const QFont& font, int width, int lines, Qt::TextElideMode mode)
{
    const auto lineCount = [&](const QString& candidate) {
        QTextLayout layout(candidate, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        int count = 0;
        while (layout.createLine().isValid()) {
            layout.lineAt(count).setLineWidth(width);
            ++count;
        }
        layout.endLayout();
        return count;
    };
    if (width <= 0 || lines <= 0 || lineCount(text) <= lines)
        return text;
    const QString ellipsis = QStringLiteral("…");
    const auto candidate = [&](qsizetype keep) {
        if (mode == Qt::ElideMiddle)
            return text.left(keep - keep / 2) + ellipsis + text.right(keep / 2);
        return text.left(keep) + ellipsis;
    };
    qsizetype low = 0;
    qsizetype high = text.size();
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (lineCount(candidate(middle)) <= lines)
            low = middle;
        else
            high = middle - 1;
    }
    return candidate(low);
}

void InfoPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(255 * dimOpacity)));
    const QRectF card = cardRect();
    m_shadow.paint(painter, card, devicePixelRatioF());
    ControlStyle::fillShape(painter, card, cardRadius, Theme::elevated);
    ControlStyle::strokeInside(painter, card, cardRadius, Theme::borderStrong);
}

void InfoPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

void InfoPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void InfoPanel::mousePressEvent(QMouseEvent* event)
{
    m_pressedOutside = !cardRect().contains(event->position().toPoint());
    event->accept();
}

void InfoPanel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressedOutside && !cardRect().contains(event->position().toPoint());
    m_pressedOutside = false;
    event->accept();
    if (click)
        close();
}

InfoPanelLayer::InfoPanelLayer(WindowState& window, QWidget* host) : QObject(host), m_window(&window), m_host(host)
{
    host->installEventFilter(this);
    connect(&window, &WindowState::infoForChanged, this, &InfoPanelLayer::follow);
    follow();
}

void InfoPanelLayer::follow()
{
    const std::optional<QStringList> urls = m_window ? m_window->infoFor() : std::nullopt;
    if (m_panel && urls && m_panel->urls() == *urls)
        return;
    if (m_panel) {
        InfoPanel* old = m_panel;
        m_panel = nullptr;
        old->hide();
        old->deleteLater();
    }
    if (!urls || !m_window)
        return;
    m_panel = new InfoPanel(*m_window, *urls, m_host);
    m_panel->setGeometry(m_host->rect());
    m_panel->raise();
    m_panel->show();
}

bool InfoPanelLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && event->type() == QEvent::Resize && m_panel)
        m_panel->setGeometry(m_host->rect());
    return QObject::eventFilter(watched, event);
}
