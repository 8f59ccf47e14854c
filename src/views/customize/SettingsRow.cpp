/*
 * Builds a row from a symbol, a stretching text column and whatever controls are appended to the
 * same layout afterwards.
 */
#include "views/customize/SettingsRow.h"

#include "views/customize/SettingsText.h"

#include <QBoxLayout>

SettingsRow::SettingsRow(QString symbol, ThemeColor symbolColor, QString title, std::optional<QString> subtitle,
                         int minimumHeight, QWidget* parent)
    : QWidget(parent)
{
    setMinimumHeight(minimumHeight);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(inset, 0, inset, 0);
    m_row->setSpacing(spacing);
    m_symbol = new SettingsSymbol(std::move(symbol), symbolSize, symbolColor, this);
    m_row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    m_title = new SettingsLabel(title, 0, QFont::Normal, Theme::text, SettingsLabel::Lines::one, this);
    texts->addWidget(m_title);
    // Without a subtitle `m_subtitle` stays null, so users of `subtitleLabel()` must check it; an
    // empty string still makes a label.
    if (subtitle) {
        m_subtitle = new SettingsLabel(*subtitle, -1, QFont::Normal, Theme::textTertiary, SettingsLabel::Lines::one, this);
        texts->addWidget(m_subtitle);
    }
    // The stretch gives the texts the spare width, which pushes controls added later to the
    // trailing end.
    m_row->addLayout(texts, 1);
}

void SettingsRow::addTrailing(QWidget* control)
{
    control->setParent(this);
    m_row->addWidget(control, 0, Qt::AlignVCenter);
}
