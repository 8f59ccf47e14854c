#include "views/info/InfoPanel.h"

#include "model/panels/PanelRequest.h"
#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "records/FileItem.h"
#include "services/tags/FinderTags.h"
#include "services/themes/Theme.h"
#include "services/toasts/Toasts.h"
#include "support/Formatters.h"
#include "support/Paths.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/ThreadPools.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/indicators/SymbolView.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/icons/Thumbnail.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QCoroTask>
#include <QLabel>
#include <QTextEdit>
#include <QTextLayout>
#include <QtConcurrentRun>
#include <cmath>

namespace {

constexpr int infoHeaderInset = 16;
constexpr int infoHeaderSpacing = 14;
constexpr int infoNameKindSpacing = 3;
constexpr int infoPictureSide = 52;
constexpr qreal infoStackSymbolSize = 30;
constexpr int infoRowsInset = 18;
constexpr int infoRowsSpacing = 10;
constexpr int infoRowSpacing = 12;
constexpr int infoNameLines = 2;
constexpr int infoValueLines = 3;
// The value column: the card less the insets, the label column and the gap after it.
constexpr int infoValueWidth = InfoPanel::cardWidth - 2 * infoRowsInset - InfoPanel::labelWidth - infoRowSpacing;
constexpr int infoNameWidth = InfoPanel::cardWidth - 2 * infoHeaderInset - infoPictureSide - GhostButton::side
    - 2 * infoHeaderSpacing;

void infoSetTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::Base, Qt::transparent);
    widget->setPalette(palette);
}

} // namespace

// A text that can be selected and copied, at most `lines` lines of a given
// width (breaking inside long words such as paths and checksums), shortened
// with an ellipsis beyond that.
class InfoText : public QTextEdit {
public:
    InfoText(int lines, Qt::TextElideMode mode, QWidget* parent) : QTextEdit(parent), m_lines(lines), m_mode(mode)
    {
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QTextEdit::FixedPixelWidth);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        setFocusPolicy(Qt::ClickFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setAutoFillBackground(false);
        viewport()->setAutoFillBackground(false);
        viewport()->setCursor(Qt::IBeamCursor);
        document()->setDocumentMargin(0);
        document()->setUndoRedoEnabled(false);
    }

    const QString& fullText() const { return m_full; }

    void setContent(const QString& text, const QFont& font, const QColor& color, int width)
    {
        m_full = text;
        infoSetTextColor(this, color);
        infoSetTextColor(viewport(), color);
        setFont(font);
        document()->setDefaultFont(font);
        setLineWrapColumnOrWidth(width);
        const QString shown = InfoPanel::elided(text, font, width, m_lines, m_mode);
        if (toPlainText() != shown)
            setPlainText(shown);
        document()->setTextWidth(width);
        setFixedSize(width, int(std::ceil(document()->size().height())));
    }

private:
    int m_lines;
    Qt::TextElideMode m_mode;
    QString m_full;
};

// One labelled row: the label in a 92-wide column, the value (selectable, at
// most three lines, shortened in the middle) and an optional accessory at the
// trailing edge. The label sits on the value's first baseline; with an
// accessory the first line is centred on the button.
class InfoFactRow : public QWidget {
public:
    InfoFactRow(const QString& label, QWidget* parent) : QWidget(parent)
    {
        auto* line = Layouts::row(this, infoRowSpacing);
        m_texts = new QHBoxLayout;
        m_texts->setSpacing(infoRowSpacing);
        m_label = new QLabel(label, this);
        m_label->setFixedWidth(InfoPanel::labelWidth);
        m_label->setTextFormat(Qt::PlainText);
        m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_value = new InfoText(infoValueLines, Qt::ElideMiddle, this);
        m_texts->addWidget(m_label, 0, Qt::AlignTop);
        m_texts->addWidget(m_value, 0, Qt::AlignTop);
        line->addLayout(m_texts);
        line->addStretch(1);
        m_accessories = Layouts::row();
        line->addLayout(m_accessories);
        line->setAlignment(m_texts, Qt::AlignTop);
        line->setAlignment(m_accessories, Qt::AlignTop);
    }

    QString label() const { return m_label->text(); }
    QString value() const { return m_value->fullText(); }
    QString shownValue() const { return m_value->toPlainText(); }

    void addAccessory(GhostButton* accessory)
    {
        m_accessories->addWidget(accessory, 0, Qt::AlignTop);
        m_buttons.append(accessory);
    }

    GhostButton* shownAccessory() const
    {
        for (GhostButton* button : m_buttons)
            if (!button->isHidden())
                return button;
        return nullptr;
    }

    // Call after choosing the accessory: the value's width depends on it.
    void setValue(const QString& value)
    {
        const double size = ControlStyle::themeFontSize();
        const QFont labelFont = ControlStyle::font(size - 1);
        const QFont valueFont = ControlStyle::font(size);
        const bool hasAccessory = shownAccessory() != nullptr;
        m_label->setFont(labelFont);
        infoSetTextColor(m_label, Theme::textTertiary);
        const int width = infoValueWidth - (hasAccessory ? GhostButton::side + infoRowSpacing : 0);
        m_value->setContent(value, valueFont, Theme::text, width);
        const QFontMetrics valueMetrics(valueFont);
        const int lift = hasAccessory ? std::max(0, (GhostButton::side - valueMetrics.height()) / 2) : 0;
        m_texts->setContentsMargins(0, lift, 0, 0);
        m_label->setContentsMargins(0, std::max(0, valueMetrics.ascent() - QFontMetrics(labelFont).ascent()), 0, 0);
    }

private:
    QHBoxLayout* m_texts;
    QLabel* m_label;
    InfoText* m_value;
    QHBoxLayout* m_accessories;
    QList<GhostButton*> m_buttons;
};

InfoPanel::InfoPanel(WindowState& window, QStringList urls, WindowFocus& focus, QWidget* parent)
    : PanelCard(window, focus,
                {.radius = cardRadius, .dim = dimOpacity},
                PanelCard::Placement::fixedWidth(cardWidth), {.onEscape = true, .onOutsidePress = true, .close = [this] { close(); }},
                {.target = FocusTarget::customize(), .claimDelayMs = focusClaimDelayMs, .take = Take::unlessInside,
                 .takesBackOnSlot = true, .slotFollowsKeyboard = true},
                parent)
    , m_window(&window)
    , m_urls(std::move(urls))
{
    QWidget* surface = card();
    surface->setFixedWidth(cardWidth);
    QVBoxLayout* column = cardColumn();
    column->setSizeConstraint(QLayout::SetFixedSize);
    buildHeader();

    // The separator runs across the card inside its outline.
    auto* separator = new QWidget(surface);
    separator->setFixedHeight(1);
    separator->setAutoFillBackground(true);
    const auto paintSeparator = [separator] {
        QPalette palette = separator->palette();
        palette.setColor(QPalette::Window, Theme::border);
        separator->setPalette(palette);
    };
    ControlStyle::followTheme(separator, paintSeparator);
    paintSeparator();
    auto* separatorLine = new QHBoxLayout;
    separatorLine->setContentsMargins(1, 0, 1, 0);
    separatorLine->addWidget(separator);
    column->addLayout(separatorLine);

    auto* rowsBox = new QWidget(surface);
    rowsBox->setFixedWidth(cardWidth);
    auto* rowsColumn = new QVBoxLayout(rowsBox);
    rowsColumn->setContentsMargins(infoRowsInset, infoRowsInset, infoRowsInset, infoRowsInset);
    rowsColumn->setSpacing(infoRowsSpacing);
    const auto makeRow = [&](const QString& label) {
        auto* row = new InfoFactRow(label, rowsBox);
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
    ControlStyle::followTheme(this, [this] { refresh(); });

    // The items' facts are read on the pool, where a file system that stops
    // answering holds no key of the window: the card shows its name at once,
    // the facts when they come, then the sizes as they come.
    struct Facts {
        bool anyFolder = false;
        std::optional<FileItem> single;
        std::optional<Details> details;
    };
    auto reading = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits), [urls = m_urls] {
        Facts facts;
        for (const QString& url : urls) {
            const FileItem item(url);
            facts.anyFolder = facts.anyFolder || item.isFolder;
            if (urls.size() == 1)
                facts.single = item;
        }
        if (urls.size() == 1)
            facts.details = InfoFacts::details(urls.first());
        return facts;
    });
    Async::deliver(std::move(reading), this, [this](const Facts& facts) {
        m_anyFolder = facts.anyFolder;
        if (facts.single) {
            m_brokenTarget = facts.single->brokenTarget;
            m_showsChecksum = !facts.single->isFolder && !facts.single->isPackage;
            auto* picture = new Thumbnail(*facts.single, infoPictureSide);
            picture->setFixedSize(infoPictureSide, infoPictureSide);
            m_picture->layout()->addWidget(picture);
        }
        m_details = facts.details;
        m_hasFacts = true;
        refresh();
    });
    m_measuring = FolderSize::measure(m_urls);
    connect(m_measuring.get(), &FolderSize::Stream::received, this, [this](const FolderSize::Result& result) {
        m_size = result;
        refresh();
    });

    refresh();
}

// The measuring stops with its stream.
InfoPanel::~InfoPanel() = default;

void InfoPanel::buildHeader()
{
    QWidget* picture = nullptr;
    if (isSingle()) {
        // The item's picture comes with its facts.
        picture = m_picture = new QWidget;
        Layouts::column(picture);
    } else {
        // Several items: the stack symbol in the accent colour.
        picture = new SymbolView(QStringLiteral("square.stack.3d.up"), infoStackSymbolSize, Theme::accent, infoPictureSide);
    }
    picture->setFixedSize(infoPictureSide, infoPictureSide);
    PanelHeader* header = addHeader({.symbol = {},
                                     .picture = picture,
                                     .margins = {infoHeaderInset, infoHeaderInset, infoHeaderInset, infoHeaderInset},
                                     .spacing = infoHeaderSpacing});
    header->setFixedWidth(cardWidth);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(infoNameKindSpacing);
    texts->setContentsMargins(0, 0, 0, 0);
    m_name = new InfoText(infoNameLines, Qt::ElideRight, header);
    m_kind = new QLabel(header);
    m_kind->setTextFormat(Qt::PlainText);
    texts->addWidget(m_name);
    texts->addWidget(m_kind);
    header->add(texts, 1);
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
    m_name->setContent(nameText(), ControlStyle::font(fontSize + 2, QFont::DemiBold), Theme::text, infoNameWidth);
    m_kind->setFont(ControlStyle::font(fontSize - 1));
    infoSetTextColor(m_kind, Theme::textTertiary);
    m_kind->setText(kindText());
    // An empty kind takes no room: the name alone is centred beside the picture.
    m_kind->setVisible(!m_kind->text().isEmpty());

    const auto showRow = [](InfoFactRow* row, bool shown, const QString& value) {
        row->setVisible(shown);
        if (shown)
            row->setValue(value);
    };
    showRow(m_sizeRow, true, sizeText());
    const bool single = isSingle();
    const QString url = single ? m_urls.first() : QString();
    showRow(m_whereRow, single, single ? Paths::abbreviatingWithTilde(Paths::parent(url)) : QString());
    QStringList tagNames;
    if (single) {
        for (const FinderTag& tag : FinderTags::shared().tags(url))
            tagNames.append(tag.name);
    }
    showRow(m_tagsRow, !tagNames.isEmpty(), tagNames.join(QStringLiteral(", ")));
    showRow(m_brokenRow, single && m_brokenTarget.has_value(), m_brokenTarget.value_or(QString()) + QStringLiteral("  (missing)"));
    const Details* details = single && m_details ? &*m_details : nullptr;
    showRow(m_linkRow, details && !m_brokenTarget && details->linkTarget, details ? details->linkTarget.value_or(QString()) : QString());
    const auto dateRow = [&](InfoFactRow* row, const std::optional<QDateTime>& date) {
        showRow(row, date.has_value(), date ? Formatters::date(*date) : QString());
    };
    dateRow(m_createdRow, details ? details->created : std::nullopt);
    dateRow(m_modifiedRow, details ? details->modified : std::nullopt);
    dateRow(m_openedRow, details ? details->opened : std::nullopt);
    showRow(m_permissionsRow, details != nullptr,
         details ? details->permissions + QStringLiteral("  ·  ") + details->owner : QString());

    // Idle: Calculate SHA-256; hashing: "Reading…" and no button; done: the
    // checksum or the failure text, and Copy Checksum.
    m_calculateButton->setVisible(!m_checksum && !m_isHashing);
    m_copyChecksumButton->setVisible(m_checksum.has_value());
    showRow(m_checksumRow, single && m_showsChecksum,
         m_checksum ? *m_checksum : m_isHashing ? QStringLiteral("Reading…") : QString());
    placeCard();
}

QList<InfoFactRow*> InfoPanel::rows() const
{
    return {m_sizeRow,    m_whereRow,    m_tagsRow,   m_brokenRow,      m_linkRow,
            m_createdRow, m_modifiedRow, m_openedRow, m_permissionsRow, m_checksumRow};
}

InfoFactRow* InfoPanel::shownRow(const QString& label) const
{
    for (InfoFactRow* row : rows()) {
        if (!row->isHidden() && row->label() == label)
            return row;
    }
    return nullptr;
}

QStringList InfoPanel::rowLabels() const
{
    QStringList labels;
    for (InfoFactRow* row : rows()) {
        if (!row->isHidden())
            labels.append(row->label());
    }
    return labels;
}

QString InfoPanel::rowValue(const QString& label) const
{
    const InfoFactRow* row = shownRow(label);
    return row ? row->value() : QString();
}

QString InfoPanel::shownValue(const QString& label) const
{
    const InfoFactRow* row = shownRow(label);
    return row ? row->shownValue() : QString();
}

QString InfoPanel::accessoryTitle(const QString& label) const
{
    const InfoFactRow* row = shownRow(label);
    const GhostButton* button = row ? row->shownAccessory() : nullptr;
    return button ? button->title() : QString();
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

// Awaits the checksum and hands it over while the panel is still there.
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
    // A result after the panel has gone is dropped.
    m_hashing.keep(infoPanelHash(this, m_urls.first(), [this](std::optional<QString> digest) {
        m_checksum = digest.value_or(InfoFacts::readFailureText);
        m_isHashing = false;
        refresh();
    }));
}

void InfoPanel::copyPath()
{
    QApplication::clipboard()->setText(m_urls.first());
    Toasts::shared().show(QStringLiteral("Copied the path"), QStringLiteral("link"));
}

void InfoPanel::copyChecksum()
{
    if (!m_checksum)
        return;
    QApplication::clipboard()->setText(*m_checksum);
    Toasts::shared().show(QStringLiteral("Copied the checksum"), QStringLiteral("number"));
}

QString InfoPanel::elided(const QString& raw, const QFont& font, int width, int lines, Qt::TextElideMode mode)
{
    const QString text = ControlStyle::brokenLines(raw, lines);
    const auto lineCount = [&](const QString& candidate) {
        QTextLayout layout(candidate, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        int count = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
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
    // The longest cut that still fits.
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

QWidget* InfoPanel::create(WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent)
{
    return new InfoPanel(window, request.urls, focus, parent);
}
