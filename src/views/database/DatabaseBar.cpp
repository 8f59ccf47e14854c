#include "views/database/DatabaseBar.h"

#include "model/database/BoardLanes.h"
#include "model/pane/PaneState.h"
#include "services/themes/Theme.h"
#include "views/controls/popovers/TollinTooltip.h"
#include "views/controls/style/ControlStyle.h"
#include "views/filters/FilterButton.h"
#include "views/header/ChipMenu.h"

#include <QHBoxLayout>
#include <QPainter>

// MARK: - Tabs

LayoutTab::LayoutTab(QString title, QString symbol, QWidget* parent)
    : TitledButton(std::move(title), std::move(symbol), {}, parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void LayoutTab::setOn(bool isOn)
{
    if (isOn == m_isOn)
        return;
    m_isOn = isOn;
    update();
}

QSize LayoutTab::sizeHint() const
{
    const QFontMetrics metrics(ControlStyle::font(ControlStyle::themeFontSize(), QFont::Medium));
    const int width = int(std::ceil(ControlStyle::symbolSide(11))) + spacing + metrics.horizontalAdvance(title());
    return QSize(width + 2 * inset, tabHeight);
}

void LayoutTab::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_isOn)
        ControlStyle::fillShape(painter, rect(), 6, Theme::hover.color());
    const QColor colour = m_isOn ? Theme::text.color() : Theme::textTertiary.color();
    const qreal side = ControlStyle::symbolSide(11);
    ControlStyle::drawSymbol(painter, symbol(), QPointF(inset + side / 2, height() / 2.0), 11, colour);
    painter.setFont(ControlStyle::font(ControlStyle::themeFontSize(), QFont::Medium));
    painter.setPen(colour);
    painter.drawText(QRectF(inset + side + spacing, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, title());
}

// MARK: - New

NewNoteButton::NewNoteButton(QWidget* parent)
    : HoverButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    tollinTooltip(this, QStringLiteral("A new note in this folder"));
    setAccessibleName(QStringLiteral("New"));
    ControlStyle::followTheme(this);
}

QSize NewNoteButton::sizeHint() const
{
    const QFontMetrics metrics(ControlStyle::font(ControlStyle::themeFontSize(), QFont::Medium));
    const int width = int(std::ceil(ControlStyle::symbolSide(10))) + 4 + metrics.horizontalAdvance(QStringLiteral("New"));
    return QSize(width + 20, 24);
}

void NewNoteButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ControlStyle::fillShape(painter, rect(), 6, Theme::accentFill.color());
    const qreal side = ControlStyle::symbolSide(10);
    ControlStyle::drawSymbol(painter, QStringLiteral("plus"), QPointF(10 + side / 2, height() / 2.0), 10, Qt::white);
    painter.setFont(ControlStyle::font(ControlStyle::themeFontSize(), QFont::Medium));
    painter.setPen(Qt::white);
    painter.drawText(QRectF(10 + side + 4, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("New"));
}

// MARK: - Bar

DatabaseBar::DatabaseBar(PaneState& pane, Binding<bool> isFiltering, NewItem newItem, QWidget* parent)
    : QWidget(parent)
    , m_pane(pane)
    , m_newItem(std::move(newItem))
{
    setFixedHeight(barHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(padding, 0, padding, 0);
    row->setSpacing(spacing);
    const struct {
        QString title;
        QString symbol;
        std::optional<QString> layout;
    } tabs[] = {
        {QStringLiteral("Table"), QStringLiteral("tablecells"), std::nullopt},
        {QStringLiteral("Board"), QStringLiteral("rectangle.split.3x1"), QStringLiteral("board")},
        {QStringLiteral("Gallery"), QStringLiteral("square.grid.2x2"), QStringLiteral("gallery")},
        {QStringLiteral("Calendar"), QStringLiteral("calendar"), QStringLiteral("calendar")},
    };
    for (const auto& tab : tabs) {
        auto* view = new LayoutTab(tab.title, tab.symbol, this);
        connect(view, &QAbstractButton::clicked, this, [this, layout = tab.layout] { set(layout); });
        m_tabs.append(view);
        row->addWidget(view);
    }
    // The board's "Group by" menu goes here, 8 further from the tabs.
    m_groupHolder = new QWidget(this);
    auto* holder = new QHBoxLayout(m_groupHolder);
    holder->setContentsMargins(8, 0, 0, 0);
    holder->setSpacing(0);
    m_groupHolder->hide();
    row->addWidget(m_groupHolder);
    row->addStretch(1);
    m_filter = new FilterButton(pane, {}, std::move(isFiltering), this);
    row->addWidget(m_filter);
    row->addSpacing(4);
    m_new = new NewNoteButton(this);
    connect(m_new, &QAbstractButton::clicked, this, [this] {
        if (m_newItem)
            m_newItem({});
    });
    row->addWidget(m_new);
}

void DatabaseBar::setInputs(const FileProperties::FolderColumns& settings, const QList<PropertyColumn>& columns)
{
    const QString layout = settings.layout.value_or(QString());
    // A layout without a tab here shows the table, so the table's tab is the selected one.
    const bool otherTab = std::any_of(m_tabs.cbegin(), m_tabs.cend(), [&](const LayoutTab* tab) {
        return tab->title() != QLatin1String("Table") && tab->title().toLower() == layout;
    });
    for (LayoutTab* tab : std::as_const(m_tabs))
        tab->setOn(tab->title() == QLatin1String("Table") ? !otherTab : tab->title().toLower() == layout);
    m_filter->setColumns(columns);
    refreshGroupMenu(settings, columns);
}

void DatabaseBar::refreshGroupMenu(const FileProperties::FolderColumns& settings, const QList<PropertyColumn>& columns)
{
    QList<ChipMenu<QString>::Option> candidates;
    for (const PropertyColumn& column : columns)
        if (column.type == PropertyType::select)
            candidates.append({column.key, column.key});
    const std::optional<QString> current = BoardLanes::groupKey(settings, columns);
    const bool shows = settings.layout == QStringLiteral("board") && !candidates.isEmpty() && current;
    QStringList labels;
    for (const auto& candidate : std::as_const(candidates))
        labels.append(candidate.label);
    const QString title = shows ? QStringLiteral("Group by ") + *current : QString();
    // Kept while it shows the same, so that an open menu stays open.
    if (m_groupBy && shows && m_groupBy->title() == title && m_groupBy->labels() == labels)
        return;
    if (m_groupBy) {
        m_groupBy->hide();
        m_groupBy->deleteLater();
        m_groupBy = nullptr;
    }
    m_groupHolder->setVisible(shows);
    if (!shows)
        return;
    m_groupBy = new ChipMenu<QString>(title, candidates, current, [this](const QString& key) {
        FileProperties::shared().update(m_pane.url(),
                                        [&](FileProperties::FolderColumns& settings) { settings.groupBy = key; });
    }, m_groupHolder);
    m_groupHolder->layout()->addWidget(m_groupBy);
    m_groupBy->show();
}

void DatabaseBar::set(const std::optional<QString>& layout)
{
    FileProperties::shared().update(m_pane.url(), [&](FileProperties::FolderColumns& settings) { settings.layout = layout; });
}
