/*
 * Switches between an invitation and a list of measured folders, as a view on a SpaceBreakdown
 * that it creates and owns. The buttons and folder lines only pass requests to that model; its
 * changed signal runs follow(), which reads the state back and builds the lines anew. Showing the
 * view asks the model to load, unless a measurement is running. No measured value is kept here, so
 * follow() can run at any time and in any state.
 */
#include "views/space/SpaceBreakdownView.h"

#include "model/space/SpaceBreakdown.h"
#include "services/themes/Theme.h"
#include "views/controls/buttons/PanelButton.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/controls/style/ReviewText.h"
#include "views/space/BreakdownLine.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

// The parent owns the button; the caller still has to put it in a layout.
PanelButton* breakdownButton(const QString& title, const QString& symbol, bool primary, QWidget* parent)
{
    auto* button = new PanelButton(title, primary, parent);
    if (!symbol.isEmpty())
        button->setSymbol(symbol);
    return button;
}

} // namespace

SpaceBreakdownView::SpaceBreakdownView(WindowState& window, PaneState& pane, const Drive& startup, QWidget* parent)
    : QWidget(parent), m_breakdown(new SpaceBreakdown(window, pane, startup, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(0);

    m_invitation = new QWidget(this);
    auto* invite = Layouts::row(m_invitation, 12);
    auto* text = new ReviewText(
        QStringLiteral("See which folders take the most space. It reads every file in them, so it takes a moment."), -1,
        QFont::Normal, Theme::textSecondary, Qt::ElideRight, m_invitation);
    text->setMaximumLines(4);
    text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    invite->addWidget(text, 1);
    PanelButton* start = breakdownButton(QStringLiteral("Show What's Using Space"), QStringLiteral("chart.bar.xaxis"), true,
                                         m_invitation);
    connect(start, &QAbstractButton::clicked, this, [this] { m_breakdown->requestMeasure(); });
    invite->addWidget(start, 0, Qt::AlignVCenter);
    column->addWidget(m_invitation);

    m_lines = new QWidget(this);
    m_lineColumn = Layouts::column(m_lines);
    column->addWidget(m_lines);

    m_footer = new QWidget(this);
    auto* footer = new QHBoxLayout(m_footer);
    footer->setContentsMargins(0, 12, 0, 0);
    footer->setSpacing(10);
    m_status = new ReviewText(QString(), -1, QFont::Normal, Theme::textTertiary, Qt::ElideRight, m_footer);
    footer->addWidget(m_status, 0, Qt::AlignVCenter);
    m_again = breakdownButton(QStringLiteral("Measure Again"), QString(), false, m_footer);
    connect(m_again, &QAbstractButton::clicked, this, [this] { m_breakdown->requestMeasure(); });
    footer->addWidget(m_again, 0, Qt::AlignVCenter);
    // The stretch keeps the status and "Measure Again" at the left and pushes the three shortcuts
    // to the right edge.
    footer->addStretch(1);
    PanelButton* explore = breakdownButton(QStringLiteral("Explore Home…"), QStringLiteral("chart.pie"), false, m_footer);
    explore->setToolTip(QStringLiteral("Every folder in Home as a map of the space it takes; click to go in"));
    connect(explore, &QAbstractButton::clicked, this, [this] { m_breakdown->exploreHome(); });
    footer->addWidget(explore, 0, Qt::AlignVCenter);
    PanelButton* duplicates =
        breakdownButton(QStringLiteral("Find Duplicates…"), QStringLiteral("square.on.square"), false, m_footer);
    connect(duplicates, &QAbstractButton::clicked, this, [this] { m_breakdown->findDuplicates(); });
    footer->addWidget(duplicates, 0, Qt::AlignVCenter);
    PanelButton* cleanUp =
        breakdownButton(QStringLiteral("Clean Up Build Folders…"), QStringLiteral("sparkles"), false, m_footer);
    connect(cleanUp, &QAbstractButton::clicked, this, [this] { m_breakdown->cleanUp(); });
    footer->addWidget(cleanUp, 0, Qt::AlignVCenter);
    column->addWidget(m_footer);

    connect(m_breakdown, &SpaceBreakdown::changed, this, &SpaceBreakdownView::follow);
    ControlStyle::followTheme(this);
    // changed reports only later changes, so the first state has to be shown by hand.
    follow();
}

void SpaceBreakdownView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs each time the view is shown, not just the first time. A measurement in progress is left
    // alone.
    if (!m_breakdown->isMeasuring())
        m_breakdown->load();
}

// Makes the widgets match the model. Invitation and lines exclude each other, and the footer goes
// with the lines. Every line is thrown away and made again, because a BreakdownLine cannot change
// its values; pointers obtained from lines() are therefore dead after this.
void SpaceBreakdownView::follow()
{
    const bool empty = m_breakdown->rows().isEmpty();
    m_invitation->setVisible(empty);
    m_lines->setVisible(!empty);
    m_footer->setVisible(!empty);
    // takeAt() hands over the layout item but deletes neither it nor its widget, so both are
    // deleted here. The old lines go even when there is nothing new to show.
    while (QLayoutItem* item = m_lineColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (empty)
        return;
    const double largest = double(m_breakdown->largest());
    for (const SpaceBreakdown::Row& row : m_breakdown->displayed()) {
        // The share is of the largest folder, not of the drive, so the largest fills its bar: with
        // 80 GB as the largest, a folder of 20 GB gets 0.25. A row without bytes has no fraction
        // either, which makes its line show a spinner.
        const std::optional<double> fraction = row.bytes ? std::optional(double(*row.bytes) / largest) : std::nullopt;
        // The action can run long after this loop, so it captures its own copy of the url.
        const QString url = row.url;
        m_lineColumn->addWidget(new BreakdownLine(QStringLiteral("folder.fill"), SpaceBreakdown::name(row.url), row.bytes,
                                                  fraction, [this, url] { m_breakdown->open(url); }, m_lines));
    }
    const bool measuring = m_breakdown->isMeasuring();
    if (!measuring) {
        // Added only when measuring is over. It has no fraction and an empty action, so it draws
        // no bar and neither lights up nor reacts to a click.
        m_lineColumn->addWidget(new BreakdownLine(QStringLiteral("gearshape.2"),
                                                  QStringLiteral("Linux, apps' data and everything else"),
                                                  m_breakdown->everythingElse(), std::nullopt, {}, m_lines));
    }
    // The time is taken here and nothing in this view refreshes it, so the text stays as it is
    // until the next follow().
    m_status->setText(m_breakdown->status(QDateTime::currentDateTimeUtc()));
    m_again->setVisible(!measuring);
}

// Gives the lines in layout order: the folders as displayed, then, outside a measurement, the line
// for everything else. Before the first result the list is empty.
QList<BreakdownLine*> SpaceBreakdownView::lines() const
{
    QList<BreakdownLine*> shown;
    for (int i = 0; i < m_lineColumn->count(); ++i) {
        if (auto* line = qobject_cast<BreakdownLine*>(m_lineColumn->itemAt(i)->widget()))
            shown.append(line);
    }
    return shown;
}

// Searches all descendants, hidden ones included, so a button is found even while its section is
// not shown. The title must match exactly, with the "…" as a single character; otherwise the
// result is null.
PanelButton* SpaceBreakdownView::button(const QString& title) const
{
    for (PanelButton* candidate : findChildren<PanelButton*>()) {
        if (candidate->text() == title)
            return candidate;
    }
    return nullptr;
}

QString SpaceBreakdownView::statusText() const
{
    return m_status->text();
}

bool SpaceBreakdownView::showsInvitation() const
{
    // isVisibleTo() asks whether the invitation would show if this view did, so the answer is
    // right before the window is on screen, where isVisible() would be false.
    return m_invitation->isVisibleTo(this);
}

void SpaceBreakdownView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = ControlStyle::themeRadius() + 4;
    ControlStyle::fillShape(painter, QRectF(rect()), radius, Theme::elevated);
    ControlStyle::strokeInside(painter, QRectF(rect()), radius, Theme::border);
}
