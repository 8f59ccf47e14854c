/*
 * Runs the guide browser as a list and a page that both follow `current()`, which derives the
 * article from the chosen id, the window's requested article, the query and the articles. Typing,
 * a row click, a link on the page and a new request from the window each change one of these and
 * then call `showList()` and `showPage()`, so the highlighted row and the page agree. The list is
 * thrown away and rebuilt each time, while the page is kept as long as its article stays the same.
 * Scrolling comes last, since it looks for its target among the rebuilt rows.
 */
#include "views/help/LearnView.h"

#include "model/help/GuideBrowsing.h"
#include "model/window/WindowState.h"
#include "services/themes/Theme.h"
#include "views/controls/fields/TollinField.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/CardParts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/customize/SettingsText.h"
#include "views/help/ArticleView.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

constexpr int learnScrollMs = 200;

QWidget* sectionHeader(const QString& text, QWidget* parent)
{
    auto* label = new SettingsLabel(text, -2, QFont::Medium, Theme::textTertiary, SettingsLabel::Lines::one, parent);
    label->setContentsMargins(8, 12, 8, 3);
    // `headers()` finds the section titles by this name: change it in both places.
    label->setObjectName(QStringLiteral("learnHeader"));
    return label;
}

} // namespace

// LearnRow

LearnRow::LearnRow(GuideArticle article, bool isNew, QWidget* parent)
    : QAbstractButton(parent), m_article(std::move(article)), m_isNew(isNew)
{
    setFixedHeight(rowHeight);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(m_article.title);
    ControlStyle::followTheme(this, [this] { update(); });
}

// A new article can have two rows, one in the "New in" section and one under its category. The
// prefix tells them apart: for the id "tabs" they are "new-tabs" and "tabs", so scrolling to the
// plain id finds the category's row.
QString LearnRow::identity() const
{
    return m_isNew ? QStringLiteral("new-") + m_article.id : m_article.id;
}

void LearnRow::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

QSize LearnRow::sizeHint() const
{
    // The 12 is the left and right margin of the rows' column, 6 each: 260 - 12 = 248.
    return {LearnView::listWidth - 12, rowHeight};
}

void LearnRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_highlighted)
        ControlStyle::fillShape(painter, QRectF(rect()), radius, Theme::selection);
    // The edge the title may reach, moved left by the badge. In a row 248 wide it starts at 240; a
    // badge text 20 wide makes a capsule of 30 from 210 to 240, and the title then ends at 206.
    qreal right = width() - inset;
    if (m_isNew) {
        const QFont badgeFont = ControlStyle::font(badgeSize, QFont::Bold);
        const QString badge = QStringLiteral("New");
        const qreal badgeWidth = QFontMetricsF(badgeFont).horizontalAdvance(badge) + 10;
        const QRectF capsule(right - badgeWidth, (height() - 15) / 2.0, badgeWidth, 15);
        QColor fill = QColor(Theme::accent);
        fill.setAlphaF(0.14f);
        ControlStyle::fillShape(painter, capsule, capsule.height() / 2, fill);
        painter.setFont(badgeFont);
        painter.setPen(QColor(Theme::accent));
        painter.drawText(capsule, Qt::AlignCenter, badge);
        right = capsule.left() - 4;
    }
    const QFont font = ControlStyle::font(ControlStyle::themeFontSize());
    painter.setFont(font);
    painter.setPen(QColor(m_highlighted ? Theme::text : Theme::textSecondary));
    // In a row too narrow for the insets and the badge the width would be negative; it stops at 0.
    const QRectF textRect(inset, 0, std::max<qreal>(0, right - inset), height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetricsF(font).elidedText(m_article.title, Qt::ElideRight, textRect.width()));
}

// LearnView

LearnView::LearnView(WindowState& window, QWidget* parent) : LearnView(window, Guide::articles(), parent)
{
}

LearnView::LearnView(WindowState& window, QList<GuideArticle> articles, QWidget* parent)
    : QWidget(parent), m_window(&window), m_articles(std::move(articles))
{
    auto* line = Layouts::row(this);

    auto* left = new QWidget(this);
    left->setFixedWidth(listWidth);
    auto* leftColumn = Layouts::column(left);
    auto* fieldHolder = new QWidget(left);
    auto* fieldLine = new QHBoxLayout(fieldHolder);
    fieldLine->setContentsMargins(10, 10, 10, 10);
    m_field = new TollinField(QStringLiteral("Search the guide"), QString(), Qt::AlignLeading, [] {}, false, fieldHolder);
    fieldLine->addWidget(m_field);
    leftColumn->addWidget(fieldHolder);

    m_scroll = new QScrollArea(left);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Made without a parent, as `setWidget` below hands it to the scroll area, which then owns it.
    m_rows = new QWidget;
    m_rows->setAutoFillBackground(false);
    m_rowsColumn = new QVBoxLayout(m_rows);
    m_rowsColumn->setContentsMargins(6, 0, 6, 10);
    m_rowsColumn->setSpacing(1);
    m_scroll->setWidget(m_rows);
    m_scroll->viewport()->setAutoFillBackground(false);
    leftColumn->addWidget(m_scroll, 1);

    m_footer = new SettingsLabel(QString::number(m_articles.size()) + QStringLiteral(" features"), -1, QFont::Normal,
                                 Theme::textTertiary, SettingsLabel::Lines::one, left);
    m_footer->setAlignment(Qt::AlignCenter);
    m_footer->setFixedHeight(footerHeight);
    leftColumn->addWidget(m_footer);
    line->addWidget(left);
    line->addWidget(new BorderLine(Qt::Vertical, this)); // between the list and the page

    m_pageArea = new QWidget(this);
    m_pageColumn = new QVBoxLayout(m_pageArea);
    m_pageColumn->setContentsMargins(0, 0, 0, 0);
    m_message = new SettingsLabel(QString(), 0, QFont::Normal, Theme::textTertiary, SettingsLabel::Lines::wrap, m_pageArea);
    m_message->setAlignment(Qt::AlignCenter);
    m_pageColumn->addWidget(m_message);
    line->addWidget(m_pageArea, 1);

    // Appearing: the window's requested article is the first choice.
    m_selected = window.learnArticle();
    connect(m_field, &TollinField::textChanged, this, [this] { setQuery(m_field->text()); });
    // A later request leaves `m_selected` as it was: `current()` reads the window's article
    // itself.
    connect(&window, &WindowState::learnArticleChanged, this, [this] {
        showList();
        showPage();
    });
    showList();
    showPage();
    if (const std::optional<GuideArticle> shown = current()) {
        const QString id = shown->id;
        // Put off to the next turn of the event loop, because the view has no final size inside
        // its constructor and the row is centred by the viewport's height. With `this` as context,
        // the call is dropped if the view goes first.
        QTimer::singleShot(0, this, [this, id] { scrollTo(id, false); });
    }
}

LearnView::~LearnView()
{
    // Recorded when the view goes and not when it opens, so the view does not itself change what
    // its rebuilds compare the articles with.
    GuideBrowsing::recordSeen();
}

void LearnView::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    // Stored before the field is set: should the field report the change, the call that comes back
    // finds the same query and returns at once.
    m_query = query;
    if (m_field->text() != query)
        m_field->setText(query);
    showList();
    showPage();
}

void LearnView::select(const QString& id)
{
    m_selected = id;
    showList();
    showPage();
    // After `showList()`, as the rows from before the choice have left the layout.
    scrollTo(id, true);
}

std::optional<GuideArticle> LearnView::current() const
{
    return GuideBrowsing::current(m_selected, m_window ? m_window->learnArticle() : std::nullopt, m_query, m_articles);
}

QList<LearnRow*> LearnView::rows() const
{
    QList<LearnRow*> shown;
    // Reads the layout and not the children of `m_rows`: rows replaced by `showList()` remain
    // children until the event loop deletes them, but are no longer in the layout. The stretch at
    // the end has no widget, and the cast of null gives null.
    for (int i = 0; i < m_rowsColumn->count(); ++i) {
        if (auto* row = qobject_cast<LearnRow*>(m_rowsColumn->itemAt(i)->widget()))
            shown.append(row);
    }
    return shown;
}

QStringList LearnView::headers() const
{
    QStringList texts;
    for (int i = 0; i < m_rowsColumn->count(); ++i) {
        QWidget* widget = m_rowsColumn->itemAt(i)->widget();
        if (widget && widget->objectName() == u"learnHeader")
            texts.append(static_cast<QLabel*>(widget)->text());
    }
    return texts;
}

void LearnView::showList()
{
    // A rebuild can run inside the `clicked` signal of one of these rows, so they are deleted
    // later and hidden until then. The layout item is ours after `takeAt` and does not own its
    // widget, hence the separate delete.
    while (QLayoutItem* item = m_rowsColumn->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const std::optional<GuideArticle> shown = current();
    auto addRow = [&](const GuideArticle& article, bool isNew) {
        auto* row = new LearnRow(article, isNew, m_rows);
        // Compared by id, so both rows of a new article are highlighted together.
        row->setHighlighted(shown && shown->id == article.id);
        const QString id = article.id;
        connect(row, &QAbstractButton::clicked, this, [this, id] { select(id); });
        m_rowsColumn->addWidget(row);
    };
    const QList<GuideArticle> fresh = GuideBrowsing::newArticles(m_articles, GuideBrowsing::seenBefore());
    if (m_query.isEmpty() && !fresh.isEmpty()) {
        m_rowsColumn->addWidget(sectionHeader(QStringLiteral("New in ") + Guide::appVersion(), m_rows));
        for (const GuideArticle& article : fresh)
            addRow(article, true);
    }
    for (const GuideBrowsing::Group& group : GuideBrowsing::groups(m_query, m_articles)) {
        m_rowsColumn->addWidget(sectionHeader(group.category, m_rows));
        for (const GuideArticle& article : group.articles)
            addRow(article, false);
    }
    // Takes up the spare height, so that a short list stays at the top with its rows close
    // together.
    m_rowsColumn->addStretch(1);
}

void LearnView::showPage()
{
    const std::optional<GuideArticle> shown = current();
    // Typing calls this for each change of the query; keeping the page while its article is the
    // same saves rendering it again and keeps its state.
    if (shown && m_page && m_page->article().id == shown->id)
        return;
    // A link on the page reaches this through `select()` while the page is still handling the
    // click, so it must outlive the call. Clearing the pointer lets the next call see that there
    // is no page to compare.
    if (m_page) {
        m_page->hide();
        m_page->deleteLater();
        m_page = nullptr;
    }
    if (!shown) {
        m_message->setText(m_articles.isEmpty() ? QStringLiteral("The guide is missing from this build")
                                                : QStringLiteral("Nothing matches “") + m_query + u'”');
        m_message->show();
        return;
    }
    m_message->hide();
    QPointer<WindowState> window = m_window;
    if (!window)
        return;
    // The badge follows the article and not the row clicked: opened from its category, a new
    // article is still marked.
    m_page = new ArticleView(*window, *shown, GuideBrowsing::isNew(*shown, GuideBrowsing::seenBefore()),
                             [this](const QString& id) { select(id); }, m_pageArea);
    m_pageColumn->addWidget(m_page, 1);
}

void LearnView::scrollTo(const QString& identity, bool animated)
{
    for (LearnRow* row : rows()) {
        if (row->identity() != identity)
            continue;
        // Rows just made by `select()` have no geometry until the layout runs; without this the
        // target would be worked out from unplaced rows.
        m_rows->layout()->activate();
        QScrollBar* bar = m_scroll->verticalScrollBar();
        // Centres the row within the bar's range: with a viewport 400 high, a row centred at 500
        // gives 300, while one at 50 gives -150, which becomes 0. An identity without a row, such
        // as one the query filters out, scrolls nothing.
        const int target = std::clamp(row->geometry().center().y() - m_scroll->viewport()->height() / 2, bar->minimum(),
                                      bar->maximum());
        if (!animated) {
            bar->setValue(target);
            return;
        }
        // No start value is set, so the slide begins at the bar's present position.
        auto* slide = new QPropertyAnimation(bar, "value", this);
        slide->setDuration(learnScrollMs);
        slide->setEndValue(target);
        slide->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
}
