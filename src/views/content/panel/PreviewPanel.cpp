#include "views/content/panel/PreviewPanel.h"

#include "model/pane/PaneState.h"
#include "model/window/PreviewFind.h"
#include "model/window/WindowState.h"
#include "platform/desktop/FileLauncher.h"
#include "services/notes/NoteExport.h"
#include "services/preview/MediaInfo.h"
#include "services/preview/PreviewKind.h"
#include "services/properties/FileProperties.h"
#include "services/themes/Theme.h"
#include "support/ByteCountFormatter.h"
#include "support/Formatters.h"
#include "support/concurrency/AfterUpdates.h"
#include "views/content/panel/MentionedIn.h"
#include "views/content/panel/ModeSwitch.h"
#include "views/content/panel/PreviewContent.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/controls/style/SymbolImage.h"
#include "views/icons/FileIcon.h"
#include "views/properties/PropertiesSection.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int headerHeight = 48;

QString expandTitle(bool expanded)
{
    return expanded ? QStringLiteral("Show Files (Ctrl+Alt+Return)") : QStringLiteral("Expand (Ctrl+Alt+Return)");
}

QString expandSymbol(bool expanded)
{
    return expanded ? QStringLiteral("arrow.down.right.and.arrow.up.left")
                    : QStringLiteral("arrow.up.left.and.arrow.down.right");
}

void colour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// A label of one line whose size hint is its font's line height, so the
// header is laid out without laying out the label's text (a selectable
// label lays out a whole text document for its hint). Its width comes from
// the layout; it shows its whole text where that fits and elides it to its
// width otherwise, again whenever that width changes.
class LineLabel : public QLabel {
public:
    // `tipWhenCut`: the whole text is the tooltip while the label shows it cut.
    LineLabel(Qt::TextElideMode elide, bool tipWhenCut, QWidget* parent)
        : QLabel(parent)
        , m_elide(elide)
        , m_tipWhenCut(tipWhenCut)
    {
        setTextFormat(Qt::PlainText);
    }

    QSize sizeHint() const override { return {0, fontMetrics().height()}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

    const QString& fullText() const { return m_full; }
    void setFullText(const QString& text)
    {
        m_full = text;
        fit();
    }
    bool isCut() const { return text() != m_full; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        fit();
    }
    void changeEvent(QEvent* event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            fit();
    }

private:
    void fit()
    {
        const QString shown = ControlStyle::elided(m_full, QFontMetricsF(fontMetrics()), m_elide, std::max(0, width()));
        if (shown != text())
            setText(shown);
        if (m_tipWhenCut)
            setToolTip(isCut() ? ControlStyle::nameTooltip(m_full) : QString());
    }

    Qt::TextElideMode m_elide;
    bool m_tipWhenCut;
    QString m_full;
};

// The caption, whose text can be selected with the mouse. A selectable label
// lays its text out as a document and draws it through a text control, at
// several times the cost of a plain one, on every item; the caption becomes
// selectable when the mouse comes over it, and plain again when it leaves
// with nothing selected. Both draw the text alike.
class CaptionLabel final : public LineLabel {
public:
    using LineLabel::LineLabel;

protected:
    void enterEvent(QEnterEvent* event) override
    {
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        LineLabel::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        LineLabel::leaveEvent(event);
        if (!hasSelectedText())
            setTextInteractionFlags(Qt::NoTextInteraction);
    }
};

} // namespace

PreviewPanel::PreviewPanel(WindowState& window, QWidget* parent)
    : QWidget(parent)
    , m_window(window)
{
    setMinimumWidth(0);
    setFocusPolicy(Qt::NoFocus);
    // Its paint event fills it: nothing under it is painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* stack = Layouts::column(this);

    auto* header = new QWidget(this);
    m_header = header;
    header->setFixedHeight(headerHeight);
    header->installEventFilter(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    m_icon = new FileIcon(FileItem(), 16, header);
    m_title = new LineLabel(Qt::ElideMiddle, false, header);
    m_title->setMinimumWidth(0);
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_caption = new CaptionLabel(Qt::ElideRight, true, header);
    m_caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* names = new QVBoxLayout;
    names->setSpacing(1);
    names->setContentsMargins(0, 0, 0, 0);
    names->addStretch(1);
    names->addWidget(m_title);
    names->addWidget(m_caption);
    names->addStretch(1);
    row->addWidget(m_icon);
    row->addLayout(names, 1);
    row->addSpacing(8);
    // The mode region: the switch at its leading edge, then the export menu
    // (see fitModeRegion()).
    m_modeRegion = new QWidget(header);
    auto* region = Layouts::row(m_modeRegion, 8);
    m_modeSwitch = new ModeSwitch({}, DocumentMode::preview, [this](DocumentMode mode) { setMode(mode); }, m_modeRegion);
    region->addWidget(m_modeSwitch);
    m_export = new GhostButton(QStringLiteral("Export the note as a PDF or a web page"), QStringLiteral("square.and.arrow.up"),
                               false, [this] { showExportMenu(); }, m_modeRegion);
    region->addWidget(m_export);
    region->addStretch(1);
    row->addWidget(m_modeRegion);
    m_open = new GhostButton(QStringLiteral("Open in Default App"), QStringLiteral("arrow.up.forward.app"), false,
                             [this] {
                                 if (m_item)
                                     FileLauncher::shared().open(m_item->url);
                             },
                             header);
    m_expand = new GhostButton(expandTitle(false), expandSymbol(false), false,
                               [this] { m_window.setPreviewExpanded(!m_window.previewExpanded()); }, header);
    m_close = new GhostButton(QStringLiteral("Close Preview (Ctrl+Alt+P)"), QStringLiteral("xmark"), false,
                              [this] {
                                  m_window.setPreviewExpanded(false);
                                  m_window.setShowPreview(false);
                              },
                              header);
    m_addProperty = new GhostButton(QStringLiteral("Add a Property (status, tags, dates…)"),
                                    QStringLiteral("list.bullet.rectangle"), false,
                                    [this] {
                                        addSections();
                                        if (m_properties)
                                            m_properties->setAdding(true);
                                    },
                                    header);
    row->addWidget(m_addProperty);
    row->addWidget(m_open);
    row->addWidget(m_expand);
    row->addWidget(m_close);
    stack->addWidget(header);
    stack->addSpacing(1); // the rule, painted under the header
    m_body = Layouts::column();
    stack->addLayout(m_body, 1);

    m_paintHold.setSingleShot(true);
    m_paintHold.setInterval(firstViewWait);
    connect(&m_paintHold, &QTimer::timeout, this, &PreviewPanel::releasePaint);
    connect(&m_window, &WindowState::tabsChanged, this, &PreviewPanel::watchActiveTab);
    connect(&m_window, &WindowState::selectedTabIDChanged, this, &PreviewPanel::watchActiveTab);
    connect(&m_window, &WindowState::previewExpandedChanged, this, &PreviewPanel::refreshHeader);
    connect(&m_window, &WindowState::documentModeChanged, this, &PreviewPanel::refreshHeader);
    connect(&FileProperties::shared(), &FileProperties::revisionChanged, this, &PreviewPanel::refreshHeader);
    connect(&FileProperties::shared(), &FileProperties::valuesChanged, this, &PreviewPanel::refreshHeader);
    // The caption gains the media summary when the details of the shown item arrive.
    connect(&MediaInfo::shared(), &MediaInfo::detailsChanged, this, [this] {
        if (m_item)
            elideNames();
    });
    const auto applyTheme = [this] {
        m_title->setFont(ControlStyle::font(ControlStyle::themeFontSize(), QFont::Medium));
        m_caption->setFont(ControlStyle::font(ControlStyle::themeFontSize() - 1));
        colour(m_caption, Theme::textTertiary);
        refreshHeader();
        update();
    };
    ControlStyle::followTheme(this, applyTheme);
    applyTheme();
    watchActiveTab();
}

PreviewPanel::~PreviewPanel()
{
    releasePaint();
}

void PreviewPanel::watchActiveTab()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_tabWatch))
        disconnect(connection);
    m_tabWatch.clear();
    const WindowState::Tab tab = m_window.activeTab();
    m_tabWatch.append(connect(tab.get(), &TabState::columnsChanged, this, &PreviewPanel::watchActivePane));
    m_tabWatch.append(connect(tab.get(), &TabState::activePaneIDChanged, this, &PreviewPanel::watchActivePane));
    watchActivePane();
}

void PreviewPanel::watchActivePane()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_paneWatch))
        disconnect(connection);
    m_paneWatch.clear();
    const TabState::Pane pane = m_window.activeTab()->activePane();
    m_paneWatch.append(connect(pane.get(), &PaneState::cursorChanged, this, &PreviewPanel::refresh));
    m_paneWatch.append(connect(pane.get(), &PaneState::selectionChanged, this, &PreviewPanel::refresh));
    m_paneWatch.append(connect(pane.get(), &PaneState::itemsChanged, this, &PreviewPanel::refresh));
    refresh();
}

void PreviewPanel::refresh()
{
    // A hidden panel keeps no previewer: nothing reads or polls for it.
    const std::optional<FileItem> item = isHidden() ? std::nullopt : m_window.previewedItem();
    const bool sameURL = item && m_item && item->url == m_item->url;
    // Another file: the find of the page shown before ends.
    if (!sameURL && m_content && m_window.previewFind().isShown())
        m_window.previewFind().close();
    // The same item again (a key moves the selection, then the cursor, onto it): nothing to redo.
    if (sameURL && m_content && *item == *m_item)
        return;
    m_item = item;
    if (m_item && !sameURL)
        MediaInfo::shared().request(*m_item); // images, videos and PDFs only; a no-op for the rest
    if (sameURL && m_content) {
        refreshHeader();
        m_content->setItem(*m_item);
        if (m_properties)
            m_properties->setItem(*m_item);
        return;
    }
    // The previewer first: its reads begin before the rest of the panel
    // changes, and the header's caption names what it shows.
    bool isNew = false;
    if (m_item && m_content) {
        m_content->showItem(*m_item, m_window.documentMode());
    } else if (m_item) {
        m_content = new PreviewContent(m_window, *m_item, m_window.documentMode(), this);
        connect(m_content, &PreviewContent::contentKindFound, this, &PreviewPanel::elideNames);
        isNew = true;
    } else if (m_content) {
        // A hidden or empty panel keeps no previewer (nor the page or grid it keeps).
        m_content->stop();
        retire(m_content);
        m_content = nullptr;
    }
    refreshHeader();
    if (m_properties) {
        retire(m_properties);
        m_properties = nullptr;
    }
    if (m_footer) {
        retire(m_footer); // its query is cancelled when it goes
        m_footer = nullptr;
    }
    if (m_item) {
        if (m_empty)
            m_empty->hide();
        if (isNew) {
            m_body->addWidget(m_content, 1);
            // Shown now rather than at the next turn, as the layout would: the
            // panel is then laid out once with it, its header staying in place.
            m_content->show();
        }
        // The properties above the previewer and the footer under it show
        // nothing at first (the item's properties load, its notes are
        // searched later): they are made once the previewer has drawn its
        // first view, unless the item's properties are known already.
        if (!FileProperties::shared().values().value(m_item->url).isEmpty())
            addSections();
        if (m_content->hasShownView()) {
            releasePaint();
        } else {
            holdPaint();
            m_viewShown = connect(m_content, &PreviewContent::viewShown, this, &PreviewPanel::releasePaint);
        }
    } else {
        releasePaint();
        if (!m_empty) {
            m_empty = placeholder(QStringLiteral("Select a file to preview it"), QStringLiteral("eye"), this);
            m_body->addWidget(m_empty, 1);
        }
        m_empty->show();
    }
}

void PreviewPanel::holdPaint()
{
    disconnect(m_viewShown);
    // A hold already under way keeps its deadline: stepping through slow files still draws every so often.
    if (m_paintHold.isActive())
        return;
    m_heldWindow = window();
    m_heldWindow->installEventFilter(this);
    m_paintHold.start();
}

void PreviewPanel::retire(QWidget* widget)
{
    m_body->removeWidget(widget);
    widget->hide();
    m_retired.append(widget);
}

void PreviewPanel::addSections()
{
    if (!m_item || !m_content)
        return;
    if (!m_properties) {
        m_properties = new PropertiesSection(m_window, *m_item, Binding<bool>::to(m_isAddingProperty), this);
        m_body->insertWidget(0, m_properties);
        if (!(m_properties->isHidden() && m_properties->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            m_properties->show();
    }
    if (!m_footer) {
        m_footer = new MentionedIn(m_window, *m_item, this);
        m_body->addWidget(m_footer);
        m_footer->show();
    }
}

void PreviewPanel::deleteRetired()
{
    for (const QPointer<QWidget>& widget : std::exchange(m_retired, {}))
        delete widget.data();
}

void PreviewPanel::releasePaint()
{
    disconnect(m_viewShown);
    m_paintHold.stop();
    if (!m_retired.isEmpty() || (m_item && !m_footer)) {
        AfterUpdates::run(this, [this] {
            deleteRetired();
            addSections();
        });
    }
    if (!m_heldWindow)
        return;
    m_heldWindow->removeEventFilter(this);
    // The window's changes since the hold began are drawn in one pass.
    if (m_heldRequest)
        QCoreApplication::postEvent(m_heldWindow, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    m_heldWindow = nullptr;
    m_heldRequest = false;
}

bool PreviewPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_header && event->type() == QEvent::Resize)
        fitModeRegion();
    // The window asks to be drawn: that waits for the release. Its widgets
    // keep what they marked to be drawn meanwhile; only exposed areas are
    // drawn at once (they come by another way).
    if (watched == m_heldWindow && event->type() == QEvent::UpdateRequest) {
        m_heldRequest = true;
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PreviewPanel::refreshHeader()
{
    const bool expanded = m_window.previewExpanded();
    m_expand->setTitle(expandTitle(expanded));
    m_expand->setSymbol(expandSymbol(expanded));
    m_icon->setVisible(m_item.has_value());
    m_caption->setVisible(m_item.has_value());
    m_open->setVisible(m_item.has_value());
    // While an item is shown the add-property button keeps its place when
    // hidden, so the buttons before it stay where they were.
    QSizePolicy addPolicy = m_addProperty->sizePolicy();
    addPolicy.setRetainSizeWhenHidden(m_item.has_value());
    m_addProperty->setSizePolicy(addPolicy);
    m_addProperty->setVisible(m_item && FileProperties::shared().values().value(m_item->url).isEmpty());
    if (m_item) {
        m_icon->setItem(*m_item);
        colour(m_title, Theme::text);
    } else {
        colour(m_title, Theme::textSecondary);
    }
    elideNames();
    const QList<DocumentMode> offered = m_item ? modes(*m_item) : QList<DocumentMode>();
    DocumentMode selection = m_window.documentMode();
    if (m_item && PreviewKind(*m_item) == PreviewKind::text)
        selection = selection == DocumentMode::preview ? DocumentMode::preview : DocumentMode::edit;
    m_modeSwitch->setModes(offered, selection);
    m_modeRegion->setVisible(offered.size() > 1);
    const bool isNote = m_item && PreviewKind(*m_item) == PreviewKind::markdown;
    m_export->setVisible(isNote);
    m_export->setEnabled(m_window.documentMode() != DocumentMode::edit);
    fitModeRegion();
}

void PreviewPanel::fitModeRegion()
{
    if (!m_item || m_modeRegion->isHidden())
        return;
    // The trailing buttons keep the trailing edge; the room before them goes
    // to the name first (as wide as it is), then to the mode region, which
    // takes up to the width of the widest switch and the export menu, so
    // its segments stand in the same places from item to item wherever the
    // header has that room. A header too narrow for the switch cuts the
    // region, never moves the buttons.
    constexpr int spacing = 8;
    const QMargins margins = m_header->layout()->contentsMargins();
    int fixed = margins.left() + margins.right() + m_icon->sizeHint().width() + spacing + 3 * spacing;
    for (QWidget* button : {static_cast<QWidget*>(m_addProperty), static_cast<QWidget*>(m_open),
                            static_cast<QWidget*>(m_expand), static_cast<QWidget*>(m_close)}) {
        if (!button->isHidden() || button->sizePolicy().retainSizeWhenHidden())
            fixed += button->sizeHint().width() + spacing;
    }
    const int room = std::max(0, m_header->width() - fixed);
    const int name = int(std::ceil(QFontMetricsF(m_title->font()).horizontalAdvance(ControlStyle::singleLine(m_item->name)))) + 1;
    const int shown = m_modeSwitch->sizeHint().width() + (m_export->isHidden() ? 0 : spacing + m_export->sizeHint().width());
    const int widest = ModeSwitch::sizeFor({DocumentMode::preview, DocumentMode::edit, DocumentMode::split}).width() + spacing
                       + m_export->sizeHint().width();
    m_modeRegion->setFixedWidth(std::min(std::clamp(room - name, shown, std::max(shown, widest)), room));
}

void PreviewPanel::elideNames()
{
    // Each label fits its text to the width the header gives it, now and
    // whenever that width changes (the header's buttons differ from item to item).
    const QString name = m_item ? m_item->name : QStringLiteral("Preview");
    static_cast<LineLabel*>(m_title)->setFullText(name);
    m_title->setToolTip(m_item ? ControlStyle::nameTooltip(name) : QString());
    // The caption too ends in an ellipsis where the header is narrow.
    static_cast<LineLabel*>(m_caption)->setFullText(caption());
}

QList<DocumentMode> PreviewPanel::modes(const FileItem& item)
{
    const PreviewKind kind(item);
    if (kind == PreviewKind::markdown)
        return {DocumentMode::preview, DocumentMode::edit, DocumentMode::split};
    if (kind == PreviewKind::text)
        return {DocumentMode::preview, DocumentMode::edit};
    return {};
}

QString PreviewPanel::caption() const
{
    return m_item ? meta(*m_item, m_content ? m_content->contentKind() : QString()) : QString();
}

QString PreviewPanel::meta(const FileItem& item, const QString& kind)
{
    QStringList parts{kind.isEmpty() ? item.kind : kind};
    if (item.size)
        parts.append(ByteCountFormatter::file(*item.size));
    const auto details = MediaInfo::shared().details().constFind(item.url);
    if (details != MediaInfo::shared().details().cend()) {
        const QString summary = details->summary();
        if (!summary.isEmpty())
            parts.append(summary);
    }
    parts.append(Formatters::date(item.modified));
    return parts.join(QStringLiteral(" · "));
}

void PreviewPanel::setMode(DocumentMode mode)
{
    if (m_window.documentMode() != mode)
        m_window.setDocumentMode(mode);
    const std::optional<FileItem> item = m_window.previewedItem();
    if (mode != DocumentMode::preview && item)
        m_window.focusEditorFor = item->url;
    else
        m_window.focusEditorFor.reset();
}

void PreviewPanel::showExportMenu()
{
    QMenu menu(this);
    menu.addAction(QIcon(SymbolImage::pixmap(QStringLiteral("doc.richtext"), 14, Theme::textSecondary, devicePixelRatioF())), QStringLiteral("Export as PDF"),
                   this, [this] { m_window.exportNote(NoteExport::Format::pdf); });
    menu.addAction(QIcon(SymbolImage::pixmap(QStringLiteral("globe"), 14, Theme::textSecondary, devicePixelRatioF())), QStringLiteral("Export as HTML"),
                   this, [this] { m_window.exportNote(NoteExport::Format::html); });
    menu.exec(m_export->mapToGlobal(QPoint(0, m_export->height())));
}

void PreviewPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    ControlStyle::fillBands(painter, rect(), QColor(Theme::background));
    painter.fillRect(QRect(0, headerHeight, width(), 1), QColor(Theme::border));
}

void PreviewPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

void PreviewPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (isHidden())
        refresh();
}

void PreviewPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_window.previewExpanded()) {
        m_window.setPreviewExpanded(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

QWidget* PreviewPanel::create(WindowState& window, WindowFocus&, const PanelRequest&, QWidget* parent)
{
    return new PreviewPanel(window, parent);
}
