#include "views/customize/SettingsSection.h"

#include "services/themes/Theme.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/customize/SettingsText.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

// The card: the rows over the background colour, with a line before every
// shown row but the first.
class SectionCard : public QWidget {
public:
    explicit SectionCard(QWidget* parent) : QWidget(parent)
    {
        ControlStyle::followTheme(this, [this] { update(); });
    }

    // The shown rows, top to bottom.
    QList<QWidget*> shownRows() const
    {
        QList<QWidget*> shown;
        if (!layout())
            return shown;
        for (int index = 0; index < layout()->count(); ++index) {
            QWidget* row = layout()->itemAt(index)->widget();
            if (row && !row->isHidden())
                shown.append(row);
        }
        return shown;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = rect();
        painter.save();
        painter.setClipPath(ControlStyle::continuousRect(area, SettingsSection::cardRadius));
        ControlStyle::fillShape(painter, area, SettingsSection::cardRadius,
                                ControlStyle::faded(Theme::background, SettingsSection::cardOpacity));
        const QList<QWidget*> rows = shownRows();
        for (qsizetype index = 1; index < rows.size(); ++index)
            painter.fillRect(QRect(0, rows[index]->geometry().top() - 1, width(), 1), QColor(Theme::border));
        painter.restore();
        ControlStyle::strokeInside(painter, area, SettingsSection::cardRadius, Theme::border);
    }
};

} // namespace

SettingsSection::SettingsSection(QString title, std::optional<QString> note, QWidget* parent)
    : QWidget(parent), m_title(std::move(title)), m_note(std::move(note))
{
    auto* column = Layouts::column(this, spacing);

    m_heading = new QHBoxLayout;
    m_heading->setContentsMargins(headingInset, 0, headingInset, 0);
    m_titleLabel = new SettingsLabel(m_title, -2, QFont::Medium, Theme::textTertiary, SettingsLabel::Lines::wrap, this);
    m_titleLabel->setWordWrap(false); // the heading keeps its line; the accessory gives way
    m_heading->addWidget(m_titleLabel, 0, Qt::AlignVCenter);
    m_heading->addStretch(1);
    column->addLayout(m_heading);

    m_card = new SectionCard(this);
    m_rows = new QVBoxLayout(m_card);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(1); // room for the line between two rows
    column->addWidget(m_card);

    if (m_note) {
        m_noteLabel = new SettingsLabel(*m_note, -1, QFont::Normal, Theme::textTertiary, SettingsLabel::Lines::wrap, this);
        m_noteLabel->setContentsMargins(headingInset, 0, headingInset, 0);
        column->addWidget(m_noteLabel);
    }
}

void SettingsSection::addRow(QWidget* row)
{
    row->setParent(m_card);
    m_rows->addWidget(row);
    row->show();
    m_card->update();
}

void SettingsSection::clearRows()
{
    // Deleted later: a row may be clearing its own section from one of its buttons.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
    m_card->update();
}

void SettingsSection::setRows(const QList<QWidget*>& rows)
{
    const QList<QWidget*> before = this->rows();
    while (QLayoutItem* item = m_rows->takeAt(0))
        delete item;
    for (QWidget* row : before) {
        if (!rows.contains(row)) {
            row->hide();
            row->deleteLater();
        }
    }
    // A row shown in a shown card would lay the card out at once, each time
    // (thousands of warning lines of a themes folder): the card is laid out
    // once, after the last.
    m_rows->setEnabled(false);
    for (QWidget* row : rows) {
        if (row->parentWidget() != m_card)
            row->setParent(m_card);
        m_rows->addWidget(row);
        row->show();
    }
    m_rows->setEnabled(true);
    m_rows->activate();
    m_card->update();
}

QList<QWidget*> SettingsSection::rows() const
{
    QList<QWidget*> all;
    for (int index = 0; index < m_rows->count(); ++index) {
        if (QWidget* row = m_rows->itemAt(index)->widget())
            all.append(row);
    }
    return all;
}

int SettingsSection::dividerCount() const
{
    const qsizetype shown = static_cast<SectionCard*>(m_card)->shownRows().size();
    return shown > 1 ? int(shown - 1) : 0;
}

void SettingsSection::setAccessory(QWidget* accessory)
{
    delete m_accessory;
    m_accessory = accessory;
    if (accessory) {
        accessory->setParent(this);
        m_heading->addWidget(accessory, 0, Qt::AlignVCenter);
    }
}
