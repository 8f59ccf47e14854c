#include "views/rename/BatchRenameControls.h"

#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

QFont segmentFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize() - 1);
}

constexpr qreal stepperChevronSize = 8;

} // namespace

// BatchRenameSegments

BatchRenameSegments::BatchRenameSegments(QStringList options, int labelInset, std::function<void(int)> onSelect, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_labelInset(labelInset), m_onSelect(std::move(onSelect))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::ArrowCursor);
    ControlStyle::followTheme(this);
}

void BatchRenameSegments::setSelected(int index)
{
    if (m_selected == index)
        return;
    m_selected = index;
    update();
}

int BatchRenameSegments::segmentWidth(int index) const
{
    return QFontMetrics(segmentFont()).horizontalAdvance(m_options.value(index)) + 2 * m_labelInset;
}

QRect BatchRenameSegments::segmentRect(int index) const
{
    int x = groupPadding;
    for (int i = 0; i < index; ++i)
        x += segmentWidth(i) + spacing;
    return {x, groupPadding, segmentWidth(index), segmentHeight};
}

QSize BatchRenameSegments::sizeHint() const
{
    int width = 2 * groupPadding;
    for (int i = 0; i < m_options.size(); ++i)
        width += segmentWidth(i) + (i > 0 ? spacing : 0);
    return {width, segmentHeight + 2 * groupPadding};
}

void BatchRenameSegments::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ControlStyle::fillShape(painter, rect(), groupRadius, Theme::hover);
    painter.setFont(segmentFont());
    for (int i = 0; i < m_options.size(); ++i) {
        const QRect segment = segmentRect(i);
        const bool current = i == m_selected;
        if (current)
            ControlStyle::fillShape(painter, segment, segmentRadius, Theme::background);
        painter.setPen(current ? QColor(Theme::text) : QColor(Theme::textTertiary));
        painter.drawText(segment, Qt::AlignCenter, m_options[i]);
    }
}

void BatchRenameSegments::mousePressEvent(QMouseEvent* event)
{
    for (int i = 0; i < m_options.size(); ++i) {
        if (segmentRect(i).contains(event->position().toPoint())) {
            event->accept();
            if (m_onSelect)
                m_onSelect(i);
            return;
        }
    }
    event->accept();
}

// BatchRenameField

BatchRenameField::BatchRenameField(const QString& placeholder, QWidget* parent, int textWidth, QLineEdit* edit)
    : QWidget(parent), m_edit(edit ? edit : new QLineEdit(this))
{
    m_edit->setParent(this);
    m_edit->setFrame(false);
    m_edit->setPlaceholderText(placeholder);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(inset, 0, inset, 0);
    line->addWidget(m_edit);
    setFixedHeight(fieldHeight);
    if (textWidth > 0) {
        m_edit->setFixedWidth(textWidth);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    } else {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    connect(m_edit, &QLineEdit::textEdited, this, &BatchRenameField::edited);
    ControlStyle::followTheme(this, [this] { restyle(); });
    restyle();
}

void BatchRenameField::setText(const QString& text)
{
    if (m_edit->text() != text)
        m_edit->setText(text);
}

void BatchRenameField::restyle()
{
    ControlStyle::styleBareField(*m_edit);
    update();
}

void BatchRenameField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = ControlStyle::themeRadius();
    ControlStyle::fillShape(painter, rect(), radius, Theme::hover);
    ControlStyle::strokeInside(painter, rect(), radius, Theme::border);
}

// BatchRenameNumberEdit

void BatchRenameNumberEdit::keyPressEvent(QKeyEvent* event)
{
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        event->accept();
}

// BatchRenameStepper

BatchRenameStepper::BatchRenameStepper(qint64 minimum, qint64 maximum, std::function<qint64()> value,
                             std::function<void(qint64)> onStep, QWidget* parent)
    : QWidget(parent), m_minimum(minimum), m_maximum(maximum), m_value(std::move(value)), m_onStep(std::move(onStep))
{
    setFixedSize(stepperWidth, stepperHeight);
    setAccessibleName(QStringLiteral("Start at"));
    ControlStyle::followTheme(this);
}

void BatchRenameStepper::step(int direction)
{
    const qint64 current = m_value();
    qint64 next = current;
    if (direction > 0)
        next = current >= m_maximum ? m_maximum : std::max(m_minimum, current + 1);
    else
        next = current <= m_minimum ? m_minimum : std::min(m_maximum, current - 1);
    m_onStep(next);
}

void BatchRenameStepper::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = std::min(ControlStyle::themeRadius(), 5.0);
    ControlStyle::fillShape(painter, rect(), radius, Theme::hover);
    ControlStyle::strokeInside(painter, rect(), radius, Theme::border);
    const QRectF area = rect();
    painter.setPen(QPen(QColor(Theme::border), 1));
    painter.drawLine(QPointF(area.left() + 2, area.center().y()), QPointF(area.right() - 2, area.center().y()));
    ControlStyle::drawSymbol(painter, QStringLiteral("chevron.up"), QPointF(area.center().x(), area.height() * 0.27),
                             stepperChevronSize, Theme::textSecondary);
    ControlStyle::drawSymbol(painter, QStringLiteral("chevron.down"), QPointF(area.center().x(), area.height() * 0.73),
                             stepperChevronSize, Theme::textSecondary);
}

void BatchRenameStepper::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    step(event->position().y() < height() / 2.0 ? 1 : -1);
}
