/*
 * Shows one guide article: a header with category, title and optional summary, a row for trying
 * its command if it has one, and the rendered Markdown body below. The command is looked up once
 * during construction and then decides whether the row exists and what its button runs. Links
 * clicked in the body come back through openLink(), which hands other articles to the `open`
 * callback and the rest to the file launcher.
 */
#include "views/help/ArticleView.h"

#include "model/help/GuideBrowsing.h"
#include "model/window/WindowState.h"
#include "platform/desktop/FileLauncher.h"
#include "services/themes/Theme.h"
#include "views/controls/buttons/TollinButton.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/customize/SettingsText.h"
#include "views/help/KeyChips.h"
#include "views/notes/MarkdownDisplay.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QPainter>

namespace {

constexpr qreal tryItSymbolSize = 10;

// A one-line text at a fixed size, in a theme colour followed on theme changes.
class ArticleText : public QLabel {
public:
    ArticleText(const QString& text, qreal size, QFont::Weight weight, ThemeColor color, QWidget* parent)
        : QLabel(text, parent)
    {
        setFont(ControlStyle::font(size, weight));
        // Given now, and again on each theme change.
        ControlStyle::tintText(this, color);
    }
};

// "Try it": the primary button with the play symbol before its label.
class TryItButton : public TollinButton {
public:
    explicit TryItButton(QWidget* parent) : TollinButton(QStringLiteral("Try it"), ButtonKind::primary, parent) {}

    // The base size covers the label only; this adds the symbol's 10 and the gap of 6, the same
    // amounts paintEvent() sets aside, so a change to one must be made in the other.
    QSize sizeHint() const override
    {
        const QSize base = TollinButton::sizeHint();
        return {base.width() + int(tryItSymbolSize) + 6, base.height()};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const TollinButtonStyle style{ButtonKind::primary};
        // The style is given an empty label so that it paints only the button's body; symbol and
        // text follow by hand, centred as one group.
        style.paint(painter, QRectF(rect()), QString(), isDown());
        const QFontMetricsF metrics(style.font());
        const qreal label = metrics.horizontalAdvance(text());
        // With a width of 100 and a label of 34, the group starts at (100 - 34 - 10 - 6) / 2 = 25,
        // the symbol is centred at 30 and the text runs from 41 to 75, leaving 25 on the right as
        // well.
        const qreal start = (width() - label - tryItSymbolSize - 6) / 2;
        ControlStyle::drawSymbol(painter, QStringLiteral("play.fill"), QPointF(start + tryItSymbolSize / 2, height() / 2.0),
                                 tryItSymbolSize, style.look().text);
        painter.setFont(style.font());
        painter.setPen(style.look().text);
        // The extra point of width gives the text room against rounding of its measured advance.
        painter.drawText(QRectF(start + tryItSymbolSize + 6, 0, label + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
};

} // namespace

// By the time m_command is set, the parameter `article` has been moved from, so the lookup reads
// m_article. Members are initialised in declaration order, whatever the order written here, so
// m_article has to be declared before m_command.
ArticleView::ArticleView(WindowState& window, GuideArticle article, bool isNew, Open open, QWidget* parent)
    : QWidget(parent), m_window(&window), m_article(std::move(article)), m_open(std::move(open)),
      m_command(GuideBrowsing::command(m_article))
{
    auto* column = Layouts::column(this);

    auto* header = new QWidget(this);
    auto* lines = new QVBoxLayout(header);
    lines->setContentsMargins(sideInset, topInset, sideInset, bottomInset);
    lines->setSpacing(lineSpacing);

    auto* categoryLine = new QHBoxLayout;
    categoryLine->setSpacing(6);
    m_category = new ArticleText(m_article.category.toUpper(), categorySize, QFont::DemiBold, Theme::textTertiary, header);
    categoryLine->addWidget(m_category, 0, Qt::AlignVCenter);
    if (isNew) {
        m_newBadge = new ArticleText(QStringLiteral("NEW"), categorySize, QFont::Bold, Theme::accent, header);
        categoryLine->addWidget(m_newBadge, 0, Qt::AlignVCenter);
    }
    categoryLine->addStretch(1);
    lines->addLayout(categoryLine);

    m_title = new ArticleText(m_article.title, titleSize, QFont::DemiBold, Theme::text, header);
    m_title->setWordWrap(true);
    lines->addWidget(m_title);

    // An empty summary gets no label at all, since an empty one would still take up a line and its
    // spacing.
    if (!m_article.summary.isEmpty()) {
        m_summary = new SettingsLabel(m_article.summary, 1, QFont::Normal, Theme::textSecondary, SettingsLabel::Lines::wrap, header);
        lines->addWidget(m_summary);
    }

    // Without a command the button, chips and hint are not created, and their members are not
    // assigned here.
    if (m_command) {
        m_tryItRow = new QWidget(header);
        auto* row = new QHBoxLayout(m_tryItRow);
        row->setContentsMargins(0, 4, 0, 0);
        row->setSpacing(8);
        m_tryIt = new TryItButton(m_tryItRow);
        connect(m_tryIt, &QAbstractButton::clicked, this, [this] {
            // Both are tested at the time of the click, which may come long after construction.
            if (m_window && m_command)
                GuideBrowsing::tryIt(*m_window, *m_command);
        });
        row->addWidget(m_tryIt, 0, Qt::AlignVCenter);
        // A command without a shortcut still gets the button and the hint, only no key chips.
        if (m_command->shortcut) {
            m_chips = new KeyChips(m_command->shortcut->displayString(), m_tryItRow);
            row->addWidget(m_chips, 0, Qt::AlignVCenter);
        }
        // The palette's keys are spelled by the same displayString() as the chips, so both use one
        // notation.
        const QString palette = KeyboardShortcut(U'k', EventModifier::command).displayString();
        m_hint = new SettingsLabel(QStringLiteral("or ") + palette + QStringLiteral(", then “") + m_command->title + u'”', -1,
                                   QFont::Normal, Theme::textTertiary, SettingsLabel::Lines::one, m_tryItRow);
        row->addWidget(m_hint, 1, Qt::AlignVCenter);
        lines->addWidget(m_tryItRow);
    }
    column->addWidget(header);

    m_body = MarkdownDisplay::create([this](const QString& path) { openLink(path); }, this);
    // No body view may be available; the stretch in the other branch then takes the free height
    // and keeps the header at the top.
    if (m_body) {
        // Wikilinks and task boxes get handlers that do nothing, so clicking them in an article
        // has no effect; ordinary links still go to openLink().
        m_body->setOnWikilink([](const QString&) {});
        m_body->setOnToggleTask([](qint64) {});
        m_body->render(m_article.body, m_article.url, false);
        column->addWidget(m_body, 1);
    } else {
        column->addStretch(1);
    }
    // The background colour is read on each paint, so a repaint is enough here to pick up a new
    // theme.
    ControlStyle::followTheme(this, [this] { update(); });
}

void ArticleView::openLink(const QString& path)
{
    // "guide/tags.md" calls the callback with "tags", and "a.b.md" with "a.b", since only the last
    // suffix is cut. The comparison is case-sensitive, so "tags.MD" goes to the launcher. An .md
    // link without a callback does nothing and is not launched either.
    const QFileInfo file(path);
    if (file.suffix() == u"md") {
        if (m_open)
            m_open(file.completeBaseName());
        return;
    }
    FileLauncher::shared().open(path);
}

void ArticleView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(Theme::background));
}
