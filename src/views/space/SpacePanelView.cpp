/*
 * Builds the card for one folder and keeps its header and body in step with the SpacePanel it
 * owns. A stacked widget holds the waiting page at index 0 and the map with its list at index 1,
 * and follow() picks between them by whether the panel has a current level. Crumb clicks and
 * Backspace change nothing here directly: they ask the panel to move, and its signals lead back to
 * follow(), which rebuilds the crumbs and the size. The constructor makes the connections and
 * calls follow() before it starts the scan.
 */
#include "views/space/SpacePanelView.h"

#include "model/panels/PanelRequest.h"
#include "model/space/SpacePanel.h"
#include "services/themes/Theme.h"
#include "support/ByteCountFormatter.h"
#include "views/controls/indicators/Spinner.h"
#include "views/controls/indicators/SymbolView.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/CardParts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/controls/style/ReviewText.h"
#include "views/space/BiggestList.h"
#include "views/space/TreemapView.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QStackedWidget>

namespace {

// One crumb: the level's title, in the text colour for the level shown. The
// font and the shortened title are kept until the width or the theme changes.
class SpaceCrumb : public QAbstractButton {
public:
    SpaceCrumb(const QString& title, bool isLast, QWidget* parent) : QAbstractButton(parent), m_isLast(isLast)
    {
        setText(title);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    // Measures with the theme's present font rather than the kept one, so the answer is right
    // before the first paint. The text is put on a single line first, as a folder name may hold
    // line breaks.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(ControlStyle::font(ControlStyle::themeFontSize() - 1));
        return {metrics.horizontalAdvance(ControlStyle::singleLine(text())) + 2, metrics.height()};
    }
    // Lets the row squeeze long crumbs: a title 200 wide may shrink to 40 and is then elided in
    // the middle, while one 25 wide keeps its 25.
    QSize minimumSizeHint() const override { return {std::min(sizeHint().width(), 40), sizeHint().height()}; }

protected:
    void changeEvent(QEvent* event) override
    {
        // No widget is -1 wide, so the next paint makes the font and the shortened title again.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange)
            m_shownWidth = -1;
        QAbstractButton::changeEvent(event);
    }
    void paintEvent(QPaintEvent*) override
    {
        const double size = ControlStyle::themeFontSize() - 1;
        // The title is not compared here, because it is set once, in the constructor, before the
        // first paint. Code that changes it later must reset m_shownWidth too.
        if (m_shownWidth != width() || m_shownSize != size) {
            m_font = ControlStyle::font(size);
            m_shown = ControlStyle::elided(text(), QFontMetricsF(m_font), Qt::ElideMiddle, width());
            m_shownWidth = width();
            m_shownSize = size;
        }
        QPainter painter(this);
        painter.setFont(m_font);
        painter.setPen(QColor(m_isLast ? Theme::text : Theme::textSecondary));
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, m_shown);
    }

private:
    bool m_isLast;
    QFont m_font;
    QString m_shown;
    int m_shownWidth = -1;
    double m_shownSize = 0;
};

} // namespace

// The close callback reads m_panel when it is called, not now, so it can be handed to the base
// class before m_panel exists. The panel is a child of this view and is deleted with it.
SpacePanelView::SpacePanelView(WindowState& window, QString folder, WindowFocus& focus, QWidget* parent)
    : ToolCard(window, focus, {.size = {600, 400}, .margin = margin}, [this] { m_panel->close(); }, parent),
      m_panel(new SpacePanel(window, std::move(folder), this))
{
    PanelHeader* header = addToolHeader(QStringLiteral("chart.pie"), QStringLiteral("Space Used"));
    QWidget* headerRow = header;
    m_crumbs = new QWidget(headerRow);
    m_crumbRow = Layouts::row(m_crumbs, 4);
    m_crumbs->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    header->add(m_crumbs);
    m_size = new ReviewText(QString(), -1, QFont::Normal, Theme::textTertiary, Qt::ElideRight, headerRow);
    header->add(m_size);
    header->addStretch(1);
    addRule();

    // The order in which the two pages are added matters, since follow() selects them by index:
    // waiting page 0, map page 1.
    m_content = new QStackedWidget(card());
    auto* measuring = new QWidget(m_content);
    auto* measuringColumn = new QVBoxLayout(measuring);
    measuringColumn->setSpacing(8);
    measuringColumn->addStretch(1);
    measuringColumn->addWidget(new Spinner(measuring), 0, Qt::AlignHCenter);
    m_measuring = new ReviewText(m_panel->measuringText(), -1, QFont::Normal, Theme::textTertiary, Qt::ElideRight, measuring);
    measuringColumn->addWidget(m_measuring, 0, Qt::AlignHCenter);
    measuringColumn->addStretch(1);
    m_content->addWidget(measuring);

    auto* shown = new QWidget(m_content);
    auto* row = Layouts::row(shown);
    auto* mapArea = new QWidget(shown);
    auto* mapPadding = new QVBoxLayout(mapArea);
    mapPadding->setContentsMargins(12, 12, 12, 12);
    m_treemap = new TreemapView(*m_panel, mapArea);
    mapPadding->addWidget(m_treemap);
    // The map takes the width that the rule and the fixed 320 of the list leave over.
    row->addWidget(mapArea, 1);
    row->addWidget(new BorderLine(Qt::Vertical, shown));
    m_list = new BiggestList(*m_panel, shown);
    m_list->setFixedWidth(listWidth);
    row->addWidget(m_list);
    m_content->addWidget(shown);
    column()->addWidget(m_content, 1);

    connect(m_panel, &SpacePanel::scannedChanged, this, [this] { m_measuring->setText(m_panel->measuringText()); });
    connect(m_panel, &SpacePanel::currentChanged, this, &SpacePanelView::follow);
    connect(m_panel, &SpacePanel::revisionChanged, this, &SpacePanelView::follow);
    follow();
    // Comes last, so that a signal sent from inside the call already finds its slots connected and
    // the waiting page in place.
    m_panel->scan();
}

// Brings the whole view in line with the panel's current level. Without one, the waiting page
// shows, the crumb row is emptied and the crumbs and the size are hidden.
void SpacePanelView::follow()
{
    const SpaceNode* current = m_panel->current();
    m_content->setCurrentIndex(current ? 1 : 0);
    // takeAt() hands over the layout item, which is deleted at once, but the widget has to wait. A
    // click on a crumb can lead here while that button is still inside its own click handling, and
    // deleting it now would pull it from under the running code.
    while (QLayoutItem* item = m_crumbRow->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    m_crumbs->setVisible(current);
    m_size->setVisible(current);
    if (!current)
        return;
    const QList<SpaceNode*> path = m_panel->breadcrumbs();
    for (int i = 0; i < path.size(); ++i) {
        // A chevron goes before each crumb but the first, so a path of three levels gives five
        // items in the row.
        if (i > 0)
            m_crumbRow->addWidget(new SymbolView(QStringLiteral("chevron.right"), 8, Theme::textTertiary, m_crumbs), 0,
                                  Qt::AlignVCenter);
        auto* crumb = new SpaceCrumb(m_panel->crumbTitle(i), i == path.size() - 1, m_crumbs);
        SpaceNode* node = path.at(i);
        // The crumb keeps a plain pointer to its node. Both a new level and a new revision rebuild
        // the row, which replaces these pointers.
        connect(crumb, &QAbstractButton::clicked, this, [this, node] { m_panel->setCurrent(node); });
        m_crumbRow->addWidget(crumb, 0, Qt::AlignVCenter);
    }
    m_size->setText(ByteCountFormatter::file(current->size));
}

QStringList SpacePanelView::crumbs() const
{
    QStringList titles;
    // Crumbs waiting for deferred deletion are still children of m_crumbs but have left the
    // layout, so asking the layout for their index sorts them out. Children come in creation
    // order, which is the path's order.
    for (const SpaceCrumb* crumb : m_crumbs->findChildren<SpaceCrumb*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (m_crumbRow->indexOf(crumb) >= 0)
            titles.append(crumb->text());
    }
    return titles;
}

void SpacePanelView::clickCrumb(int index)
{
    QList<SpaceCrumb*> shown;
    for (SpaceCrumb* crumb : m_crumbs->findChildren<SpaceCrumb*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (m_crumbRow->indexOf(crumb) >= 0)
            shown.append(crumb);
    }
    // An index outside the present crumbs is ignored. A valid one goes through click(), the same
    // way as the mouse.
    if (index >= 0 && index < shown.size())
        shown.at(index)->click();
}

QString SpacePanelView::sizeText() const
{
    // isVisibleTo() asks whether the label was hidden by follow(), not whether the window is on
    // screen, so the answer also holds before the card is shown.
    return m_size->isVisibleTo(this) ? m_size->text() : QString();
}

QString SpacePanelView::measuringText() const
{
    return m_measuring->text();
}

void SpacePanelView::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag is masked out, so it does not matter for the test, while Shift, Control and
    // the like send the key on to ToolCard. At the top level goUp() returns false and the ignored
    // event passes to the parent widget.
    if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::KeypadModifier)) {
        if (m_panel->goUp())
            event->accept();
        else
            event->ignore();
        return;
    }
    ToolCard::keyPressEvent(event);
}

QWidget* SpacePanelView::create(WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent)
{
    return new SpacePanelView(window, request.folder(), focus, parent);
}
