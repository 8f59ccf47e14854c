#include "views/content/panel/NoteChip.h"

#include "model/palette/PaletteState.h"
#include "services/themes/Theme.h"
#include "support/Paths.h"
#include "views/controls/buttons/HoverButton.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr int chipHeight = 22;

// The chip's parts: a symbol and a text on one line (each break in a name
// shown as its symbol, so the text measured is the text drawn), drawn
// without a bezel.
class ChipPart final : public HoverButton {
public:
    ChipPart(QString symbol, QString text, double symbolSize, int leading, int trailing, QWidget* parent)
        : HoverButton(parent)
        , m_symbol(std::move(symbol))
        , m_text(ControlStyle::singleLine(std::move(text)))
        , m_symbolSize(symbolSize)
        , m_leading(leading)
        , m_trailing(trailing)
    {
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(m_text);
    }

    void setColours(QColor symbol, QColor text)
    {
        m_symbolColour = std::move(symbol);
        m_textColour = std::move(text);
        update();
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(ControlStyle::font(ControlStyle::themeFontSize() - 1));
        const qreal symbol = ControlStyle::symbolSide(m_symbolSize);
        return {int(std::ceil(m_leading + symbol + 5 + metrics.horizontalAdvance(m_text) + m_trailing)), chipHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal symbol = ControlStyle::symbolSide(m_symbolSize);
        ControlStyle::drawSymbol(painter, m_symbol, QPointF(m_leading + symbol / 2, height() / 2.0), m_symbolSize,
                                 m_symbolColour);
        painter.setFont(ControlStyle::font(ControlStyle::themeFontSize() - 1));
        painter.setPen(m_textColour);
        const QRectF text(m_leading + symbol + 5, 0, width() - m_leading - symbol - 5 - m_trailing, height());
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, m_text);
    }

private:
    QString m_symbol;
    QString m_text;
    double m_symbolSize;
    int m_leading;
    int m_trailing;
    QColor m_symbolColour;
    QColor m_textColour;
};

} // namespace

NoteChip::NoteChip(const QString& note, Action linkAction, Action action, QWidget* parent)
    : HoverWidget(parent)
    , m_note(note)
{
    setAttribute(Qt::WA_Hover);
    auto* row = Layouts::row(this);
    const bool links = bool(linkAction);
    auto* chip = new ChipPart(QStringLiteral("doc.text"), name(note), 10, 7, links ? 5 : 7, this);
    m_chip = chip;
    m_chip->setToolTip(ControlStyle::nameTooltip(PaletteState::abbreviate(Paths::normalized(note))));
    connect(m_chip, &QAbstractButton::clicked, this, [action] {
        if (action)
            action();
    });
    row->addWidget(m_chip);
    ChipPart* link = nullptr;
    if (links) {
        row->addSpacing(1); // the separator, painted
        link = new ChipPart(QStringLiteral("link"), QStringLiteral("Link"), ControlStyle::themeFontSize() - 1, 6, 6, this);
        m_link = link;
        m_link->setToolTip(QStringLiteral("Make the first mention in this note a link here (Ctrl+Z undoes)"));
        connect(m_link, &QAbstractButton::clicked, this, [linkAction] { linkAction(); });
        row->addWidget(m_link);
    }
    const auto applyTheme = [this, chip, link, links] {
        chip->setColours(links ? QColor(Theme::textTertiary) : QColor(Theme::accent), Theme::text);
        if (link)
            link->setColours(Theme::accent, Theme::accent);
        update();
    };
    ControlStyle::followTheme(this, applyTheme);
    applyTheme();
    setFixedHeight(chipHeight);
}

QString NoteChip::name(const QString& note)
{
    const QString file = Paths::fileName(Paths::normalized(note));
    const qsizetype dot = file.lastIndexOf(u'.');
    return dot > 0 ? file.left(dot) : file;
}

void NoteChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ControlStyle::fillShape(painter, QRectF(rect()), 5, isHovering() ? Theme::pressed : Theme::hover);
    if (m_link) {
        const qreal x = m_chip->geometry().right() + 1;
        painter.fillRect(QRectF(x, (height() - 12) / 2.0, 1, 12), QColor(Theme::border));
    }
}
