/*
 * Wraps a frameless, transparent line edit in a widget that draws the rounded background and
 * border around it. The inner edit holds the text and the focus, and the wrapper passes on its
 * text changes and its Return. Because the border depends on the edit's focus, an event filter on
 * the edit asks the wrapper to repaint when that changes.
 */
#include "views/controls/fields/TollinField.h"

#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTimer>

TollinField::TollinField(QString placeholder, QString text, Qt::Alignment alignment, std::function<void()> onSubmit,
                         bool autofocus, QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_onSubmit(std::move(onSubmit)), m_autofocus(autofocus)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to the wrapper goes to the edit, which is why isFocused() asks the edit.
    setFocusProxy(m_edit);
    setAttribute(Qt::WA_TranslucentBackground);

    m_edit->setFrame(false);
    m_edit->setAttribute(Qt::WA_TranslucentBackground);
    m_edit->setPlaceholderText(placeholder);
    m_edit->setText(text);
    m_edit->setAlignment(alignment | Qt::AlignVCenter);
    m_edit->setTextMargins(0, 0, 0, 0);
    m_edit->setAccessibleName(placeholder);
    m_edit->installEventFilter(this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(inset, 0, inset, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit);

    connect(m_edit, &QLineEdit::textChanged, this, &TollinField::textChanged);
    // On Return the callback runs before the signal, and the signal is sent even without a
    // callback.
    connect(m_edit, &QLineEdit::returnPressed, this, [this] {
        if (m_onSubmit)
            m_onSubmit();
        emit submitted();
    });
    applyTheme();
    ControlStyle::followTheme(this, [this] { applyTheme(); });
}

QString TollinField::text() const
{
    return m_edit->text();
}

void TollinField::setText(const QString& text)
{
    // QLineEdit::setText() moves the caret to the end and clears the undo history, so setting the
    // same text again is skipped. An owner can then echo back what the user typed without
    // disturbing the edit.
    if (text != m_edit->text())
        m_edit->setText(text);
}

QString TollinField::placeholder() const
{
    return m_edit->placeholderText();
}

bool TollinField::isFocused() const
{
    return m_edit->hasFocus();
}

void TollinField::applyTheme()
{
    QPalette palette = m_edit->palette();
    const QColor text = Theme::text.color();
    // All three groups are set, so the colours stay the same in an inactive window or a disabled
    // field.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::PlaceholderText, Theme::textTertiary.color());
        palette.setColor(group, QPalette::Base, Qt::transparent);
        palette.setColor(group, QPalette::Window, Qt::transparent);
    }
    m_edit->setPalette(palette);
    m_edit->setFont(ControlStyle::font(ControlStyle::themeFontSize()));
    updateGeometry();
    update();
}

QSize TollinField::sizeHint() const
{
    return {m_edit->sizeHint().width() + 2 * inset, fieldHeight};
}

QSize TollinField::minimumSizeHint() const
{
    // Leaves 8 pixels for text between the insets, so a layout can shrink the field far below its
    // size hint.
    return {2 * inset + 8, fieldHeight};
}

void TollinField::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_autofocus)
        return;
    // Focus waits for the next turn of the event loop, after the show has been handled. A field
    // that was hidden or deleted in the meantime takes no focus.
    QTimer::singleShot(0, this, [self = QPointer<TollinField>(this)] {
        if (self && self->isVisible())
            self->m_edit->setFocus(Qt::OtherFocusReason);
    });
}

bool TollinField::eventFilter(QObject* watched, QEvent* event)
{
    // Just asks for a repaint; the event still goes on to the edit.
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void TollinField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    ControlStyle::fillShape(painter, bounds, radius, ControlStyle::faded(Theme::background, restingOpacity));
    // The fill is the same in both states; focus changes the border's colour and width.
    if (isFocused())
        ControlStyle::strokeInside(painter, bounds, radius, Theme::accent, focusedBorder);
    else
        ControlStyle::strokeInside(painter, bounds, radius, Theme::border, 1);
}
