/*
 * Fills a HelpSheet card from top to bottom with a centred header, a scrolling credits text and a
 * footer button, and closes it again through the window's state. The credits are written by
 * fill(), which runs once during construction and again on each theme change, because the text
 * formats hold fixed colours. The Done button and the Return keys both end in close(), which also
 * asks for the file list to be focused.
 */
#include "views/help/AboutPanel.h"

#include "model/help/HelpPanels.h"
#include "model/window/WindowState.h"
#include "platform/settings/BuildInfo.h"
#include "views/controls/buttons/PanelButton.h"
#include "views/controls/style/CardParts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/customize/SettingsText.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>

namespace {

constexpr int aboutInset = 22;

// Licence text is smaller and in the secondary colour; headings keep the normal credits size and
// differ by weight. The colour is read from the theme at the time of the call, so a format made
// earlier does not follow a theme change.
QTextCharFormat creditsFormat(About::Style style)
{
    QTextCharFormat format;
    QFont font = ControlStyle::font(style == About::Style::licence ? AboutPanel::licenceFontSize
                                                                    : AboutPanel::creditsFontSize,
                                    style == About::Style::heading ? QFont::DemiBold : QFont::Normal);
    format.setFont(font);
    format.setForeground(QColor(style == About::Style::licence ? Theme::textSecondary : Theme::text));
    return format;
}

} // namespace

AboutPanel::AboutPanel(WindowState& window, WindowFocus& focus, QWidget* parent)
    : HelpSheet(window, focus, {cardWidth, 16, 0.3, 0.3, 44, 18, 100, true}, parent)
{
    auto* header = new QWidget(card());
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(aboutInset, aboutInset, aboutInset, 14);
    headerColumn->setSpacing(4);
    headerColumn->addWidget(new ApplicationIcon(64, header), 0, Qt::AlignHCenter);
    auto* name = new SettingsLabel(QStringLiteral("Tollin"), 6, QFont::DemiBold, Theme::text, SettingsLabel::Lines::one, header);
    name->setAlignment(Qt::AlignHCenter);
    headerColumn->addWidget(name);
    auto* version = new SettingsLabel(versionText(), -1, QFont::Normal, Theme::textSecondary, SettingsLabel::Lines::one, header);
    version->setAlignment(Qt::AlignHCenter);
    headerColumn->addWidget(version);
    cardColumn()->addWidget(header);
    cardColumn()->addWidget(new BorderLine(Qt::Horizontal, card()));

    m_credits = new QTextBrowser(card());
    m_credits->setFrameShape(QFrame::NoFrame);
    // Clicking a link must not make the browser load it as a new document, which would replace the
    // credits.
    m_credits->setOpenLinks(false);
    m_credits->setFixedHeight(creditsHeight);
    // A transparent base lets the card show through in place of the text view's own background.
    QPalette clear = m_credits->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    m_credits->setPalette(clear);
    fill(*m_credits->document(), About::credits());
    m_credits->moveCursor(QTextCursor::Start);
    cardColumn()->addWidget(m_credits);
    cardColumn()->addWidget(new BorderLine(Qt::Horizontal, card()));

    auto* footer = new QWidget(card());
    auto* footerLine = new QHBoxLayout(footer);
    footerLine->setContentsMargins(aboutInset, 14, aboutInset, 14);
    footerLine->addStretch(1);
    m_done = new PanelButton(QStringLiteral("Done"), true, footer);
    connect(m_done, &QAbstractButton::clicked, this, &AboutPanel::close);
    footerLine->addWidget(m_done);
    cardColumn()->addWidget(footer);
    // Repainting alone would keep the old text colours, since they are stored in the document;
    // hence the refill before the update.
    ControlStyle::followTheme(this, [this] {
        fill(*m_credits->document(), About::credits());
        update();
    });
    placeCard();
}

QString AboutPanel::versionText()
{
    // Each missing value is replaced on its own, so without any build information the text reads
    // "Version ? (?)".
    return QStringLiteral("Version ") + BuildInfo::shortVersion().value_or(QStringLiteral("?")) + QStringLiteral(" (") +
           BuildInfo::buildNumber().value_or(QStringLiteral("?")) + u')';
}

void AboutPanel::fill(QTextDocument& document, const QList<About::Run>& runs)
{
    // A cleared document still has one empty paragraph. The first line reuses it through
    // setBlockFormat and later lines insert a new one; inserting for the first line as well would
    // leave a blank paragraph on top. `first` lives outside the loop over the runs, so this
    // happens once per document, not once per run.
    document.clear();
    QTextCursor cursor(&document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    QTextBlockFormat natural;
    natural.setAlignment(Qt::AlignLeading);
    bool first = true;
    for (const About::Run& run : runs) {
        const QTextCharFormat format = creditsFormat(run.style);
        const QTextBlockFormat& block = run.style == About::Style::licence ? natural : centred;
        // Each run ends with a line feed: one paragraph per line, in the run's alignment.
        QStringList lines = run.text.split(u'\n');
        // "a\nb\n" splits into "a", "b" and an empty string, and the last is dropped. Only one is
        // dropped, so a run ending in two line feeds keeps a blank paragraph as spacing, and a run
        // with empty text adds nothing.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (const QString& line : lines) {
            if (first)
                cursor.setBlockFormat(block);
            else
                cursor.insertBlock(block);
            first = false;
            cursor.insertText(line, format);
        }
    }
}

void AboutPanel::close()
{
    if (!windowState())
        return;
    windowState()->closePanel(PanelCatalog::about);
    // The request is a counter: each close yields a new value, where a flag that was already set
    // would show no change.
    windowState()->setListFocusRequest(windowState()->listFocusRequest() + 1);
}

void AboutPanel::keyPressEvent(QKeyEvent* event)
{
    // Key_Return is the main key and Key_Enter the one on the keypad. Other keys go on to the base
    // class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        close();
        return;
    }
    HelpSheet::keyPressEvent(event);
}

QWidget* AboutPanel::create(WindowState& window, WindowFocus& focus, const PanelRequest&, QWidget* parent)
{
    return new AboutPanel(window, focus, parent);
}
