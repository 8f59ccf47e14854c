#include "views/header/PaneHeader.h"

#include "model/pane/PaneState.h"
#include "model/window/WindowState.h"
#include "services/git/Git.h"
#include "services/themes/Theme.h"
#include "views/controls/indicators/Spinner.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/header/BranchChip.h"
#include "views/header/Breadcrumbs.h"
#include "views/header/ListingTitle.h"
#include "views/header/NewMenu.h"
#include "views/header/PaneHeaderControls.h"
#include "views/header/PaneSummary.h"
#include "views/header/PathField.h"
#include "views/header/SearchBar.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The system's small indeterminate spinner.
constexpr SpinnerLook headerSpinner{.diameter = 11, .lineWidth = 1.6, .color = Theme::textSecondary, .turnMs = 960,
                                    .steps = 12, .side = 16, .fixed = true};

// The summary: one line in the tertiary colour,
// cut at its start when narrow.
class SummaryLabel : public QWidget {
public:
    explicit SummaryLabel(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed); }

    const QString& text() const { return m_text; }
    void setText(const QString& text)
    {
        const QString line = ControlStyle::singleLine(text);
        if (line == m_text)
            return;
        m_text = line;
        setAccessibleName(line);
        update();
    }
    static QFont summaryFont()
    {
        QFont font = ControlStyle::font(ControlStyle::themeFontSize() - 1);
        return font;
    }
    int idealWidth() const { return int(std::ceil(QFontMetricsF(summaryFont()).horizontalAdvance(m_text))) + 1; }
    QSize sizeHint() const override { return {idealWidth(), 16}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(summaryFont());
        painter.setPen(Theme::textTertiary.color());
        const QString shown = painter.fontMetrics().elidedText(m_text, Qt::ElideLeft, width());
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
    }

private:
    QString m_text;
};

// The header row: children laid out by hand so that the summary gives up
// width before everything else; the active marker over its top edge.
class HeaderRow : public QWidget {
public:
    explicit HeaderRow(QWidget* parent) : QWidget(parent) { setFixedHeight(PaneHeader::rowHeight); }

    std::function<void()> onResize;
    bool isActive = false;

protected:
    void resizeEvent(QResizeEvent*) override
    {
        if (onResize)
            onResize();
    }
    void paintEvent(QPaintEvent*) override
    {
        if (!isActive)
            return;
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, width(), PaneHeader::markerHeight), Theme::accent.color());
    }
};

// The note of a listing: "info.circle" and up to two lines of text on the hover colour.
class ListingNoteRow : public QWidget {
public:
    ListingNoteRow(const QString& text, QWidget* parent) : QWidget(parent)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(14 + int(std::ceil(ControlStyle::symbolSide(12))) + 8, 7, 14, 7);
        layout->setSpacing(8);
        m_label = new QLabel(text, this);
        m_label->setTextFormat(Qt::PlainText);
        m_label->setWordWrap(true);
        layout->addWidget(m_label, 1);
        ControlStyle::followTheme(this, [this] { applyTheme(); });
        applyTheme();
    }
    QString text() const { return m_label->text(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), Theme::hover.color());
        const qreal fontSize = ControlStyle::themeFontSize() - 1;
        const qreal side = ControlStyle::symbolSide(fontSize);
        ControlStyle::drawSymbol(painter, QStringLiteral("info.circle"), QPointF(14 + side / 2, height() / 2.0),
                                 fontSize, Theme::textSecondary);
    }

private:
    void applyTheme()
    {
        const QFont font = ControlStyle::font(ControlStyle::themeFontSize() - 1);
        m_label->setFont(font);
        m_label->setMaximumHeight(int(std::ceil(QFontMetricsF(font).lineSpacing() * 2)) + 1);
        QPalette palette = m_label->palette();
        palette.setColor(QPalette::WindowText, Theme::textSecondary);
        m_label->setPalette(palette);
        update();
    }

    QLabel* m_label;
};

} // namespace

PaneHeader::PaneHeader(WindowState& window, std::shared_ptr<PaneState> pane, bool isActive,
                       std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), m_window(window), m_pane(std::move(pane)), m_isActive(isActive), m_onClose(std::move(onClose))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_stack = Layouts::column(this);
    auto* row = new HeaderRow(this);
    row->isActive = m_isActive;
    row->onResize = [this] { layoutRow(); };
    m_row = row;
    m_stack->addWidget(m_row);

    m_summary = new SummaryLabel(m_row);
    m_spinner = new Spinner(headerSpinner, m_row);
    m_newMenu = new NewMenu(m_window, m_pane, m_row);
    m_picker = new ViewModePicker(m_pane, m_row);
    m_close = new PaneCloseButton([this] {
        const std::function<void()> close = m_onClose;
        if (close)
            close();
    }, m_row);

    PaneState* observed = m_pane.get();
    for (auto signal : {&PaneState::listingChanged, &PaneState::isFilteringChanged, &PaneState::filterChanged,
                        &PaneState::isEditingPathChanged, &PaneState::urlChanged, &PaneState::listingNoteChanged})
        connect(observed, signal, this, &PaneHeader::refresh);
    for (auto signal : {&PaneState::isLoadingChanged, &PaneState::itemsChanged, &PaneState::unsortedItemsChanged,
                        &PaneState::selectionChanged, &PaneState::showHiddenChanged})
        connect(observed, signal, this, [this] {
            refreshSummary();
            layoutRow();
        });
    const auto followGit = [this] {
        refreshChip();
        refreshSummary();
        layoutRow();
    };
    connect(&Git::shared(), &Git::reposChanged, this, followGit);
    connect(&Git::shared(), &Git::rootsChanged, this, [this, followGit](const QString& folder) {
        if (folder == m_pane->url())
            followGit();
    });
    connect(&Git::shared(), &Git::hidesIgnoredChanged, this, [this] {
        refreshSummary();
        layoutRow();
    });
    ControlStyle::followTheme(this, [this] {
        layoutRow();
        update();
    });
    refresh();
}

PaneHeader::~PaneHeader() = default;

BranchChip* PaneHeader::branchChip() const
{
    return m_chip;
}

SearchBar* PaneHeader::searchBar() const
{
    return m_searchBar;
}

void PaneHeader::setIsActive(bool active)
{
    if (active == m_isActive)
        return;
    m_isActive = active;
    static_cast<HeaderRow*>(m_row)->isActive = active;
    m_row->update();
}

void PaneHeader::setOnClose(std::function<void()> onClose)
{
    m_onClose = std::move(onClose);
    layoutRow();
}

bool PaneHeader::isSearching() const
{
    return m_pane->isFiltering() || !m_pane->filter().isEmpty();
}

PaneHeader::TitleKind PaneHeader::titleKind() const
{
    if (m_pane->listing() && !isSearching())
        return TitleKind::listing;
    if (m_pane->isEditingPath())
        return TitleKind::path;
    return TitleKind::breadcrumbs;
}

QString PaneHeader::summaryText() const
{
    return static_cast<SummaryLabel*>(m_summary)->text();
}

QRect PaneHeader::closeRect() const
{
    if (!m_onClose || !m_close->isVisible())
        return {};
    return QRect(m_close->mapTo(this, QPoint(0, 0)), m_close->size());
}

void PaneHeader::refresh()
{
    refreshTitle();
    refreshSummary();
    refreshChip();
    refreshRows();
    layoutRow();
}

void PaneHeader::refreshTitle()
{
    const TitleKind kind = titleKind();
    if (m_title && kind == m_titleKind) {
        if (kind == TitleKind::listing)
            static_cast<ListingTitle*>(m_title.data())->setListing(*m_pane->listing());
        return;
    }
    if (m_title) {
        // The old title may be handling the event that led here.
        m_title->hide();
        m_title->deleteLater();
    }
    m_titleKind = kind;
    switch (kind) {
    case TitleKind::listing: {
        const std::weak_ptr<PaneState> weak = m_pane;
        m_title = new ListingTitle(*m_pane->listing(), [weak] {
            if (const auto pane = weak.lock())
                pane->closeListing();
        }, m_row);
        break;
    }
    case TitleKind::path:
        m_title = new PathField(m_window, m_pane, m_row);
        break;
    case TitleKind::breadcrumbs:
        m_title = new Breadcrumbs(m_pane, m_row);
        break;
    }
    m_title->show();
}

void PaneHeader::refreshSummary()
{
    static_cast<SummaryLabel*>(m_summary)->setText(PaneSummary::of(*m_pane, Git::shared()).text());
    m_spinner->setVisible(m_pane->isLoading());
}

void PaneHeader::refreshChip()
{
    std::optional<RepoStatus> status;
    if (!m_pane->listing())
        status = Git::shared().status(m_pane->url());
    if (!status) {
        if (m_chip) {
            m_chip->hide();
            m_chip->deleteLater();
            m_chip = nullptr;
        }
        return;
    }
    if (m_chip) {
        m_chip->setStatus(*status);
        return;
    }
    WindowState* window = &m_window;
    m_chip = new BranchChip(*status, [this, window] {
        if (m_chip)
            window->setReviewing(m_chip->status().root);
    }, m_row);
    m_chip->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_chip->installEventFilter(this);
    m_chip->show();
}

bool PaneHeader::eventFilter(QObject* watched, QEvent* event)
{
    if (m_chip && watched == m_chip && event->type() == QEvent::ContextMenu) {
        QMenu* menu = BranchChipMenu::build(m_window, m_chip->status().root);
        menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        delete menu;
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PaneHeader::refreshRows()
{
    if (isSearching() && !m_searchBar) {
        m_searchBar = new SearchBar(m_window, m_pane, this);
        m_stack->insertWidget(1, m_searchBar);
        m_searchBar->show();
    } else if (!isSearching() && m_searchBar) {
        m_searchBar->hide();
        m_searchBar->deleteLater();
        m_searchBar = nullptr;
    }
    const std::optional<QString>& note = m_pane->listingNote();
    if (m_note && (!note || static_cast<ListingNoteRow*>(m_note.data())->text() != *note)) {
        m_note->hide();
        m_note->deleteLater();
        m_note = nullptr;
    }
    if (note && !m_note) {
        m_note = new ListingNoteRow(*note, this);
        m_stack->addWidget(m_note);
        m_note->show();
    }
}

void PaneHeader::layoutRow()
{
    if (!m_row)
        return;
    const bool hasListing = m_pane->listing().has_value();
    m_newMenu->setVisible(!hasListing);
    m_close->setVisible(bool(m_onClose));
    // The fixed elements at the trailing end, in order.
    QList<QWidget*> trailing;
    if (m_spinner->isVisibleTo(m_row))
        trailing.append(m_spinner);
    if (m_chip)
        trailing.append(m_chip);
    if (!hasListing)
        trailing.append(m_newMenu);
    trailing.append(m_picker);
    if (m_onClose)
        trailing.append(m_close);
    int fixed = 0;
    for (QWidget* widget : std::as_const(trailing))
        fixed += widget->sizeHint().width() + spacing;
    const int available = std::max(0, m_row->width() - leadingPadding - trailingPadding - fixed - spacing);
    auto* summary = static_cast<SummaryLabel*>(m_summary);
    const int summaryIdeal = summary->idealWidth();
    // The title takes what it needs, the summary what is left up to its own
    // width, and the title area any width beyond that.
    int titleNeeds = 0;
    if (m_title) {
        if (m_titleKind == TitleKind::breadcrumbs) {
            const QWidget* row = static_cast<Breadcrumbs*>(m_title.data())->widget();
            titleNeeds = row ? row->sizeHint().width() : Breadcrumbs::minimumEmptyWidth;
        } else if (m_titleKind == TitleKind::path) {
            titleNeeds = pathFieldWidth;
        } else {
            titleNeeds = m_title->sizeHint().width();
        }
    }
    const int summaryWidth = std::clamp(available - titleNeeds, 0, summaryIdeal);
    const int titleWidth = available - summaryWidth;
    int x = leadingPadding;
    const auto place = [&](QWidget* widget, int width) {
        const int height = std::min(widget->sizeHint().height() > 0 ? widget->sizeHint().height() : rowHeight, rowHeight);
        widget->setGeometry(x, (rowHeight - height) / 2, width, height);
        x += width + spacing;
    };
    if (m_title)
        place(m_title, titleWidth);
    place(m_summary, summaryWidth);
    for (QWidget* widget : std::as_const(trailing))
        place(widget, widget->sizeHint().width());
    m_row->update();
}
