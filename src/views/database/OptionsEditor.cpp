/*
 * Lists a column's options as rows and adds new ones through a field that the plus button reveals.
 * The rows mirror m_column and change when setColumn brings a new column; add writes to the
 * property store and leaves the rows alone. Whether the field and the "None yet" label show is
 * derived in refresh from m_isAdding and the options, so a change to either must be followed by a
 * call to it.
 */
#include "views/database/OptionsEditor.h"

#include "model/pane/PaneState.h"
#include "services/properties/FileProperties.h"
#include "services/themes/Theme.h"
#include "support/Blanks.h"
#include "support/UndoManager.h"
#include "views/controls/buttons/HoverButton.h"
#include "views/controls/fields/TollinField.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/popovers/PopupSection.h"
#include "views/controls/popovers/TollinTooltip.h"
#include "views/controls/style/ControlStyle.h"
#include "views/properties/OptionRow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace {

// The plus of the section's header: a faint symbol in a 22 by 20 frame.
class OptionsAddButton : public HoverButton {
public:
    explicit OptionsAddButton(QWidget* parent) : HoverButton(parent)
    {
        // A click on the plus leaves the keyboard where it is; setAdding then moves it to the
        // field.
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(22, 20);
        tollinTooltip(this, QStringLiteral("Add an option"));
        setAccessibleName(QStringLiteral("Add an option"));
    }
    QSize sizeHint() const override { return {22, 20}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ControlStyle::drawSymbol(painter, QStringLiteral("plus"), QRectF(rect()).center(), 10,
                                 Theme::textTertiary.color());
    }
};

} // namespace

OptionsEditor::OptionsEditor(PaneState& pane, PropertyColumn column, UndoManager* undo, QWidget* parent)
    : QWidget(parent)
    , m_pane(pane)
    , m_column(std::move(column))
    , m_undo(undo)
{
    m_stack = Layouts::column(this, 1);
    auto* header = new QHBoxLayout;
    header->addWidget(new PopupSection(QStringLiteral("Options"), this));
    header->addStretch(1);
    m_addButton = new OptionsAddButton(this);
    connect(m_addButton, &QAbstractButton::clicked, this, [this] { setAdding(true); });
    header->addWidget(m_addButton);
    m_stack->addLayout(header);

    m_field = new TollinField(QStringLiteral("New option"), QString(), Qt::AlignLeading, [this] { add(); }, true, this);
    m_field->setContentsMargins(2, 0, 2, 2);
    // Lets eventFilter see Escape before the line edit does.
    m_field->lineEdit()->installEventFilter(this);
    m_stack->addWidget(m_field);

    m_empty = new QLabel(QStringLiteral("None yet"), this);
    m_empty->setFont(ControlStyle::font(ControlStyle::themeFontSize()));
    m_empty->setContentsMargins(6, 0, 6, 0);
    m_empty->setFixedHeight(24);
    QPalette colours = m_empty->palette();
    colours.setColor(QPalette::WindowText, Theme::textTertiary.color());
    m_empty->setPalette(colours);
    m_stack->addWidget(m_empty);
    rebuildRows();
    refresh();
}

void OptionsEditor::setColumn(const PropertyColumn& column)
{
    // Compared before m_column is overwritten. With the same options in the same order the rows
    // are kept and just told of the column, so whatever is under way in them is not cut short by a
    // rebuild.
    const bool sameOptions = column.options == m_column.options;
    m_column = column;
    if (sameOptions) {
        for (OptionRow* row : std::as_const(m_rows))
            row->setColumn(column);
    } else {
        rebuildRows();
    }
    refresh();
}

void OptionsEditor::rebuildRows()
{
    for (OptionRow* row : std::as_const(m_rows)) {
        // deleteLater waits for the event loop, which lets a row finish handling an event that led
        // here. Hiding it first keeps old and new rows from showing together.
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    for (const QString& option : std::as_const(m_column.options)) {
        auto* row = new OptionRow(m_column, option, m_pane.url(), m_pane.items(), m_undo.data(), this);
        m_rows.append(row);
        m_stack->addWidget(row);
    }
}

void OptionsEditor::setAdding(bool adding)
{
    // Asking for the current state again does nothing, so the keyboard is not pulled back to the
    // field.
    if (adding == m_isAdding)
        return;
    m_isAdding = adding;
    refresh();
    if (adding)
        m_field->lineEdit()->setFocus(Qt::OtherFocusReason);
}

void OptionsEditor::refresh()
{
    m_field->setVisible(m_isAdding);
    m_empty->setVisible(m_column.options.isEmpty() && !m_isAdding);
}

void OptionsEditor::add()
{
    const QString trimmed = Blanks::trimmed(m_field->text());
    // Emptied but left open after an option is added, so that several can be typed in a row.
    m_field->setText(QString());
    if (trimmed.isEmpty()) {
        setAdding(false);
        return;
    }
    FileProperties& store = FileProperties::shared();
    // Starts from the store's list for the folder rather than m_column.options. With A and B
    // there, typing C stores A, B, C; typing B again stores A, B unchanged.
    QStringList options = store.options(m_column.key, m_pane.url(), m_pane.items());
    if (!options.contains(trimmed))
        options.append(trimmed);
    // Values in use become declared options too, in their current order.
    store.update(m_pane.url(), [&](FileProperties::FolderColumns& settings) { settings.options.insert(m_column.key, options); });
}

bool OptionsEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends ShortcutOverride ahead of the key press. Accepting it claims Escape for the field
    // instead of a shortcut, and the KeyPress that follows does the closing.
    if (watched == m_field->lineEdit() && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Escape hides the field and keeps its text; the menu stays open.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            setAdding(false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
