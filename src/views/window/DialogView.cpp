/*
 * Builds a dialog card from a DialogRequest and sends the user's choice back to it. The
 * constructor lays out the badge, the wrapped texts, the optional field and the row of buttons;
 * clicks, Return and cancelling then all end in choose(), which passes the button's index and the
 * field's text to the request. Measuring, painting and wrappedLines() share one layout function,
 * so the height a text asks for matches the lines drawn. The request is dereferenced while the
 * base class is built, so it must not be null.
 */
#include "views/window/DialogView.h"

#include "model/window/WindowState.h"
#include "services/themes/Theme.h"
#include "views/controls/buttons/TollinButton.h"
#include "views/controls/fields/TollinField.h"
#include "views/controls/indicators/SymbolView.h"
#include "views/controls/style/ControlStyle.h"

#include <QLineEdit>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace {

constexpr qreal dialogShadowOpacity = 0.25;
constexpr qreal dialogShadowBlur = 30;
constexpr qreal dialogShadowOffset = 12;
constexpr int dialogBadgeSide = 34;
constexpr qreal dialogBadgeRadius = 9;
constexpr qreal dialogBadgeOpacity = 0.14;
constexpr qreal dialogSymbolSize = 16;

// Lays `text` out in lines no wider than `width`, breaking between words and
// inside a word only where it alone is wider than the line; line breaks in
// the text are kept. Returns the height of the lines.
qreal dialogLayOut(QTextLayout& layout, int width)
{
    QString text = layout.text();
    // QTextLayout breaks at a line separator but not at a newline. The swap is one character for
    // one, so line positions still fit the text.
    text.replace(u'\n', QChar::LineSeparator);
    layout.setText(text);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A width of zero or less becomes 1, so the line width stays positive.
        line.setLineWidth(std::max(width, 1));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

// Text that wraps onto as many lines as it needs inside the card's width,
// breaking a word only when it is wider than the line. Drawn verbatim.
class DialogText : public QWidget {
public:
    DialogText(QString text, bool isTitle, QWidget* parent)
        : QWidget(parent), m_text(std::move(text)), m_isTitle(isTitle)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        ControlStyle::followTheme(this);
    }

    QFont font() const
    {
        const double size = ControlStyle::themeFontSize();
        return m_isTitle ? ControlStyle::font(size + 1, QFont::DemiBold) : ControlStyle::font(size);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return textHeight(width); }
    QSize sizeHint() const override
    {
        // What the card leaves for text: 400 less two paddings of 18, the badge of 34 and the
        // header spacing of 12 is 318. The 12 must match the spacing set in the DialogView
        // constructor.
        const int width = DialogView::cardWidth - 2 * DialogView::padding - dialogBadgeSide - 12;
        return {width, heightForWidth(width)};
    }
    // The least height is measured at the present width, so it changes as the widget is resized.
    QSize minimumSizeHint() const override { return {0, heightForWidth(width())}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(m_isTitle ? Theme::text.color() : Theme::textSecondary.color());
        QTextLayout layout(m_text, font());
        dialogLayOut(layout, width());
        layout.draw(&painter, QPointF(0, 0));
    }

private:
    int textHeight(int width) const
    {
        QTextLayout layout(m_text, font());
        return int(std::ceil(dialogLayOut(layout, width)));
    }

    QString m_text;
    bool m_isTitle;
};

} // namespace

QStringList DialogView::wrappedLines(const QString& text, const QFont& font, int width)
{
    QTextLayout layout(text, font);
    dialogLayOut(layout, width);
    QStringList lines;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        lines.append(layout.text().mid(line.textStart(), line.textLength()));
    }
    return lines;
}

DialogView::DialogView(std::shared_ptr<DialogRequest> request, QWidget* parent)
    : PanelCard({.radius = cardRadius,
                 .dim = dimOpacity,
                 .shadowOpacity = dialogShadowOpacity,
                 .shadowBlur = dialogShadowBlur,
                 .shadowOffset = dialogShadowOffset,
                 .clipsToShape = false},
                PanelCard::Placement::fixedWidth(cardWidth),
                // Escape and a click on the dimmed layer answer with the cancel button, when there is one.
                {.onEscape = true, .onOutsidePress = request->cancelIndex().has_value(), .close = [this] { cancel(); }},
                parent)
    , m_request(std::move(request))
{
    // The base class read the parameter before it was moved into m_request; from here on only the
    // member may be used.
    QWidget* surface = card();
    surface->setFixedWidth(cardWidth);

    QVBoxLayout* column = cardColumn();
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(spacing);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    // The symbol in its tint on a faint square of the same tint.
    auto* badge = new SymbolView(m_request->symbol, dialogSymbolSize, Theme::accent, QSize(dialogBadgeSide, dialogBadgeSide),
                                 surface);
    // Copied into both lambdas, which resolve it each time they are called, so the badge can
    // follow a theme change.
    const Tint tint = m_request->tint;
    badge->setColorSource([tint] { return Theme::resolve(tint); });
    badge->setBackdrop([tint] { return ControlStyle::faded(Theme::resolve(tint), dialogBadgeOpacity); }, dialogBadgeRadius);
    header->addWidget(badge, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(5);
    texts->addWidget(new DialogText(m_request->title, true, surface));
    if (m_request->message)
        texts->addWidget(new DialogText(*m_request->message, false, surface));
    header->addLayout(texts, 1);
    column->addLayout(header);

    if (m_request->field) {
        // The field's callback picks the last button, as Return does in keyPressEvent().
        m_field = new TollinField(m_request->field->placeholder, m_request->field->text, Qt::AlignLeading,
                                  [this] { choose(int(m_request->buttons.size()) - 1); }, true, surface);
        if (m_request->field->isSecret)
            m_field->lineEdit()->setEchoMode(QLineEdit::Password);
        column->addWidget(m_field);
    }

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    for (int i = 0; i < m_request->buttons.size(); ++i) {
        const DialogButton& button = m_request->buttons[i];
        auto* widget = new TollinButton(button.title, button.kind, surface);
        // The index is captured by value, so each button keeps its own place in the request's
        // list.
        connect(widget, &QAbstractButton::clicked, this, [this, i] { choose(i); });
        row->addWidget(widget, 0, Qt::AlignVCenter);
        m_buttons.append(widget);
    }
    column->addLayout(row);

    // The texts are measured in the theme's font size, so a new theme can change the card's height
    // and it is placed again.
    ControlStyle::followTheme(this, [this] { placeCard(); });
    placeCard();
}

QString DialogView::text() const
{
    return m_field ? m_field->text() : QString();
}

void DialogView::choose(int index)
{
    // Return with no buttons asks for index -1, which stops here; with three buttons it asks for
    // 2.
    if (index < 0 || index >= m_request->buttons.size())
        return;
    m_request->answer(index, text());
}

void DialogView::cancel()
{
    if (const std::optional<int> index = m_request->cancelIndex())
        choose(*index);
}

void DialogView::showEvent(QShowEvent* event)
{
    PanelCard::showEvent(event);
    // Without a field, the dialog itself takes the keys (the field takes them otherwise).
    if (!m_field)
        setFocus(Qt::OtherFocusReason);
}

void DialogView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose(int(m_request->buttons.size()) - 1);
        return;
    default:
        // Escape is left to the base class, which was given cancel() as its close action.
        PanelCard::keyPressEvent(event);
    }
}

QWidget* DialogView::create(WindowState& window, WindowFocus&, const PanelRequest&, QWidget* parent)
{
    // The request is taken from the window itself, so the window's dialog must be set by the time
    // this runs.
    return new DialogView(window.dialog(), parent);
}
