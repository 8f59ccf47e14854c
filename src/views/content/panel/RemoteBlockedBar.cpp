/*
 * Draws the capsule by hand and lets a row layout place the icon, text and button over it. The
 * row's margins, the size hint and the painted rectangle are all derived from the same shadow
 * margin, bar height and clear space, so they must change together. A click only passes the note
 * on to the shared RemoteContent; the bar does not hide itself.
 */
#include "views/content/panel/RemoteBlockedBar.h"

#include "services/notes/RemoteContent.h"
#include "services/themes/Theme.h"
#include "views/controls/buttons/TollinButton.h"
#include "views/controls/style/CardShadow.h"
#include "views/controls/style/ControlStyle.h"
#include "views/controls/style/SymbolImage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

// The shadow's reach on the bar's sides and above it.
constexpr int remoteBarShadowMargin = 12;

CardShadow& remoteBarShadow()
{
    // One shadow serves every bar, made on first use; its radius matches the capsule's round ends.
    static CardShadow shadow(RemoteBlockedBar::barHeight / 2.0, 0.15, 8, 2);
    return shadow;
}

} // namespace

RemoteBlockedBar::RemoteBlockedBar(const QString& note, QWidget* parent)
    : QWidget(parent)
    , m_note(note)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(remoteBarShadowMargin + 12, remoteBarShadowMargin, remoteBarShadowMargin + 12, below);
    row->setSpacing(8);
    auto* symbol = new QLabel(this);
    auto* text = new QLabel(QStringLiteral("Images from the web aren't loaded"), this);
    m_load = new TollinButton(QStringLiteral("Load"), TollinButtonStyle::Kind::chip, this);
    m_load->setToolTip(QStringLiteral("Load them for this note. Customize ▸ General ▸ Notes loads them for every note"));
    connect(m_load, &QAbstractButton::clicked, this, [this] { RemoteContent::shared().allowOnce(m_note); });
    row->addWidget(symbol);
    row->addWidget(text);
    row->addWidget(m_load);
    // The pixmap, font and palette are fixed values once set, so a theme change has to set them
    // again.
    const auto applyTheme = [this, symbol, text] {
        symbol->setPixmap(SymbolImage::pixmap(QStringLiteral("network.slash"), 11, Theme::textTertiary, devicePixelRatioF()));
        text->setFont(ControlStyle::font(ControlStyle::themeFontSize() - 1));
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, Theme::textSecondary);
        text->setPalette(palette);
        update();
    };
    ControlStyle::followTheme(this, applyTheme);
    applyTheme();
}

QSize RemoteBlockedBar::sizeHint() const
{
    // The height is 12 + 32 + 12 = 56, which leaves the row exactly the capsule's 32.
    return {QWidget::sizeHint().width(), remoteBarShadowMargin + barHeight + below};
}

void RemoteBlockedBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At a width of 300 the capsule is 276 wide, starting at 12.
    const QRectF capsule(remoteBarShadowMargin, remoteBarShadowMargin, width() - 2 * remoteBarShadowMargin, barHeight);
    remoteBarShadow().paint(painter, capsule, devicePixelRatioF());
    ControlStyle::fillShape(painter, capsule, barHeight / 2.0, Theme::elevated);
    ControlStyle::strokeInside(painter, capsule, barHeight / 2.0, Theme::border);
}
