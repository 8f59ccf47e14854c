#include "views/content/panel/PreviewFindBar.h"

#include "model/window/PreviewFind.h"
#include "services/themes/Theme.h"
#include "support/concurrency/Delay.h"
#include "views/controls/buttons/HoverButton.h"
#include "views/controls/style/CardShadow.h"
#include "views/controls/style/ControlStyle.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace {

constexpr int findBarHeight = 32;
constexpr qreal findBarRadius = 8;

// A 22-point square with a small symbol: the find bar's step buttons.
class FindStepButton final : public HoverButton {
public:
    FindStepButton(QString symbol, const QString& help, std::function<void()> action, QWidget* parent)
        : HoverButton(parent), m_symbol(std::move(symbol))
    {
        setToolTip(help);
        setAccessibleName(help);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
        connect(this, &QAbstractButton::clicked, this, std::move(action));
    }
    QSize sizeHint() const override { return {22, 22}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ControlStyle::drawSymbol(painter, m_symbol, QRectF(rect()).center(), 10, Theme::textSecondary);
    }

private:
    QString m_symbol;
};

CardShadow& findBarShadow()
{
    static CardShadow shadow(findBarRadius, 0.15, 8, 3);
    return shadow;
}

} // namespace

PreviewFindBar::PreviewFindBar(PreviewFind& find, QWidget* parent)
    : QWidget(parent)
    , m_find(find)
    , m_restart(Delay::make())
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(inset + 10, inset, inset + 4, inset);
    row->setSpacing(6);
    auto* glass = new QLabel(this);
    glass->setFixedSize(14, findBarHeight);
    glass->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_field = new QLineEdit(m_find.query(), this);
    m_field->setPlaceholderText(QStringLiteral("Find"));
    m_field->setFrame(false);
    m_field->setFixedWidth(150);
    m_field->installEventFilter(this);
    m_summary = new QLabel(this);
    m_previous = new FindStepButton(QStringLiteral("chevron.up"), QStringLiteral("Previous (Shift+Return)"),
                                    [this] { m_find.find(true); }, this);
    m_next = new FindStepButton(QStringLiteral("chevron.down"), QStringLiteral("Next (Return)"),
                                [this] { m_find.find(false); }, this);
    m_close = new FindStepButton(QStringLiteral("xmark"), QStringLiteral("Close (Escape)"), [this] { m_find.close(); }, this);
    row->addWidget(glass);
    row->addWidget(m_field);
    row->addWidget(m_summary);
    row->addWidget(m_previous);
    row->addWidget(m_next);
    row->addWidget(m_close);

    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) { m_find.setQuery(text); });
    connect(&m_find, &PreviewFind::queryChanged, this, [this] {
        if (m_field->text() != m_find.query())
            m_field->setText(m_find.query());
        scheduleRestart();
    });
    connect(&m_find, &PreviewFind::countChanged, this, &PreviewFindBar::showSummary);
    connect(&m_find, &PreviewFind::currentChanged, this, &PreviewFindBar::showSummary);
    connect(&m_find, &PreviewFind::focusRequestChanged, this, [this] { m_field->setFocus(Qt::ShortcutFocusReason); });
    const auto applyTheme = [this, glass] {
        ControlStyle::styleBareField(*m_field);
        m_summary->setFont(ControlStyle::font(ControlStyle::themeFontSize() - 1));
        QPixmap symbol(QSize(14, 14) * devicePixelRatioF());
        symbol.setDevicePixelRatio(devicePixelRatioF());
        symbol.fill(Qt::transparent);
        QPainter painter(&symbol);
        painter.setRenderHint(QPainter::Antialiasing);
        ControlStyle::drawSymbol(painter, QStringLiteral("magnifyingglass"), QPointF(7, 7), 11, Theme::textTertiary);
        painter.end();
        glass->setPixmap(symbol);
        showSummary();
        update();
    };
    ControlStyle::followTheme(this, applyTheme);
    applyTheme();
    setFixedHeight(findBarHeight + 2 * inset);
}

PreviewFindBar::~PreviewFindBar() = default;

QString PreviewFindBar::summary(std::optional<qint64> count, qint64 current)
{
    if (!count)
        return {};
    if (*count == 0)
        return QStringLiteral("No matches");
    if (current < 1)
        return QString::number(*count);
    return QStringLiteral("%1 of %2").arg(current).arg(*count);
}

void PreviewFindBar::showSummary()
{
    m_summary->setText(summary(m_find.count(), m_find.current()));
    QPalette palette = m_summary->palette();
    palette.setColor(QPalette::WindowText, m_find.count() == 0 ? ControlStyle::faded(ControlStyle::systemRed(), 0.8)
                                                               : QColor(Theme::textTertiary));
    m_summary->setPalette(palette);
    updateGeometry();
}

void PreviewFindBar::scheduleRestart()
{
    if (!isVisible())
        return;
    m_restart->start(std::chrono::milliseconds(typingPause), [this] { m_find.restart(); });
}

QSize PreviewFindBar::sizeHint() const
{
    return {QWidget::sizeHint().width(), findBarHeight + 2 * inset};
}

void PreviewFindBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_field->setFocus(Qt::ShortcutFocusReason);
    scheduleRestart();
}

bool PreviewFindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool isReturn = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (isReturn || key->key() == Qt::Key_Escape) {
            event->accept();
            if (event->type() == QEvent::KeyPress) {
                if (isReturn) {
                    m_find.find(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier) ||
                                key->modifiers().testFlag(Qt::ShiftModifier));
                    m_field->setFocus(Qt::OtherFocusReason);
                } else {
                    m_find.close();
                }
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PreviewFindBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    findBarShadow().paint(painter, card, devicePixelRatioF());
    ControlStyle::fillShape(painter, card, findBarRadius, Theme::elevated);
    ControlStyle::strokeInside(painter, card, findBarRadius, Theme::borderStrong);
}
