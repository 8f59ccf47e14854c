#include "views/header/PaneHeaderControls.h"

#include "model/pane/PaneState.h"
#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QPainter>

namespace {

// One button of the picker: the symbol, on the elevated colour when current.
class ViewModeButton : public QAbstractButton {
public:
    ViewModeButton(const ViewModeChoice& choice, std::shared_ptr<PaneState> pane, QWidget* parent)
        : QAbstractButton(parent), m_choice(choice), m_pane(std::move(pane))
    {
        setFixedSize(ViewModePicker::buttonWidth, ViewModePicker::buttonHeight);
        setFocusPolicy(Qt::NoFocus);
        setToolTip(m_choice.help());
        setAccessibleName(QString::fromUtf16(m_choice.name) + QStringLiteral(" view"));
        connect(this, &QAbstractButton::clicked, this, [this] { m_pane->chooseViewMode(m_choice.mode); });
        ControlStyle::prepareSymbol(QString::fromUtf16(m_choice.symbol), symbolSize, *this);
    }

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool current = m_pane->viewMode() == m_choice.mode;
        if (current)
            ControlStyle::fillShape(painter, rect(), 5, Theme::elevated);
        ControlStyle::drawSymbol(painter, QString::fromUtf16(m_choice.symbol), QRectF(rect()).center(), symbolSize,
                                 current ? Theme::text.color() : Theme::textTertiary.color());
    }

private:
    static constexpr qreal symbolSize = 11;
    ViewModeChoice m_choice;
    std::shared_ptr<PaneState> m_pane;
};

} // namespace

QString ViewModeChoice::help() const
{
    const QKeySequence keys(Qt::CTRL | Qt::Key(Qt::Key_0 + position));
    return QString::fromUtf16(name) + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) + u')';
}

ViewModePicker::ViewModePicker(std::shared_ptr<PaneState> pane, QWidget* parent)
    : QWidget(parent), m_pane(std::move(pane))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(spacing);
    for (const ViewModeChoice& choice : choices) {
        auto* button = new ViewModeButton(choice, m_pane, this);
        layout->addWidget(button);
        m_buttons.append(button);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_pane.get(), &PaneState::viewModeChanged, this, [this] {
        for (QAbstractButton* button : std::as_const(m_buttons))
            button->update();
    });
    ControlStyle::followTheme(this, [this] { update(); });
}

QAbstractButton* ViewModePicker::button(ViewMode mode) const
{
    for (qsizetype i = 0; i < qsizetype(choices.size()); ++i) {
        if (choices[i].mode == mode)
            return m_buttons.value(i);
    }
    return nullptr;
}

void ViewModePicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ControlStyle::fillShape(painter, rect(), 7, Theme::hover);
}

PaneCloseButton::PaneCloseButton(std::function<void()> action, QWidget* parent)
    : HoverButton(parent), m_action(std::move(action))
{
    setFixedSize(side, side);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QStringLiteral("Close Pane"));
    setAccessibleName(QStringLiteral("Close Pane"));
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The action may delete this button with its pane's cell.
        const std::function<void()> action = m_action;
        if (action)
            action();
    });
    ControlStyle::followTheme(this, [this] { update(); });
}

void PaneCloseButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovering())
        ControlStyle::fillShape(painter, rect(), 5, Theme::hover);
    ControlStyle::drawSymbol(painter, QStringLiteral("xmark"), QRectF(rect()).center(), 10,
                             isHovering() ? Theme::text.color() : Theme::textTertiary.color());
}
