/*
 * Lays out a symbol beside a column of two wrapping texts, and keeps the detail label so that
 * callers can reach it.
 */
#include "views/customize/InfoRow.h"

#include "services/themes/Theme.h"
#include "views/customize/SettingsText.h"

#include <QBoxLayout>

InfoRow::InfoRow(QString symbol, QString title, QString detail, QWidget* parent)
    : QWidget(parent), m_title(std::move(title)), m_detail(std::move(detail))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(insetX, insetY, insetX, insetY);
    row->setSpacing(spacing);
    // Aligned to the top, so the symbol stays beside the title when the detail wraps onto more
    // lines.
    row->addWidget(new SettingsSymbol(std::move(symbol), symbolSize, Theme::textSecondary, this), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // Reads `m_title`, since the `title` parameter was already moved from in the initializer list.
    texts->addWidget(new SettingsLabel(m_title, 0, QFont::Normal, Theme::text, SettingsLabel::Lines::wrap, this));
    m_detailLabel = new SettingsLabel(m_detail, -1, QFont::Normal, Theme::textTertiary, SettingsLabel::Lines::wrap, this);
    m_detailLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    texts->addWidget(m_detailLabel);
    row->addLayout(texts, 1);
}
