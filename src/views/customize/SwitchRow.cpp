/*
 * Lays out a settings row and turns clicks into requests for the opposite value. Clicks on the
 * row's own area come through the press and release handlers, clicks on the switch through its
 * clicked signal, and both end in report. After construction m_isOn changes only in setOn, which
 * the owner may call from inside the callback.
 */
#include "views/customize/SwitchRow.h"

#include "services/themes/Theme.h"
#include "views/controls/buttons/TollinSwitch.h"
#include "views/customize/SettingsText.h"

#include <QBoxLayout>
#include <QMouseEvent>

SwitchRow::SwitchRow(QString symbol, QString title, std::optional<QString> subtitle, bool isOn,
                     std::function<void(bool)> onChange, QWidget* parent)
    : QWidget(parent)
    , m_title(std::move(title))
    , m_subtitle(std::move(subtitle))
    , m_isOn(isOn)
    , m_onChange(std::move(onChange))
    , m_symbol(new SettingsSymbol(std::move(symbol), symbolSize, isOn ? Theme::accent : Theme::textTertiary, this))
    , m_switch(new TollinSwitch(isOn, this))
{
    setMinimumHeight(m_subtitle ? minimumHeightWithSubtitle : minimumHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(inset, 0, inset, 0);
    row->setSpacing(spacing);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(new SettingsLabel(m_title, 0, QFont::Normal, Theme::text, SettingsLabel::Lines::one, this));
    if (m_subtitle) {
        m_subtitleLabel = new SettingsLabel(*m_subtitle, -1, QFont::Normal, Theme::textTertiary,
                                            SettingsLabel::Lines::one, this);
        texts->addWidget(m_subtitleLabel);
    }
    row->addLayout(texts, 1);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    m_switch->setAccessibleName(m_title);
    // The switch flips the value once, through the page; it never keeps a value the page did not store.
    connect(m_switch, &QAbstractButton::clicked, this, [this] { report(); });
}

void SwitchRow::setOn(bool on)
{
    m_isOn = on;
    m_symbol->setColor(on ? Theme::accent : Theme::textTertiary);
    if (m_switch->isChecked() != on)
        m_switch->setChecked(on);
}

void SwitchRow::report()
{
    // A click on the switch may already have flipped its checked state while m_isOn still holds
    // the old value. From off, the callback gets true; if it doesn't lead to setOn, m_isOn stays
    // false and the switch is put back. setChecked emits no clicked signal, so this can't start
    // another report.
    const bool wasOn = m_isOn;
    if (m_onChange)
        m_onChange(!wasOn);
    // A page that did not take the value leaves the row as it was.
    if (m_switch->isChecked() != m_isOn)
        m_switch->setChecked(m_isOn);
}

void SwitchRow::mousePressEvent(QMouseEvent* event)
{
    // Pressing another button while the left one is held clears the flag, which cancels the click.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void SwitchRow::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        report();
}
