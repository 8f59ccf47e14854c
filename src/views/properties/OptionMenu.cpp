/*
 * Lets the user rename, recolour or delete one option of a property. A name field stays on top,
 * and below it either the delete row with the colours or the confirmation is visible. Changes go
 * through FileProperties with the key, folder and items given at construction. A rename happens on
 * submit or when the menu is hidden, and m_isDone makes sure that at most one rename or delete is
 * sent. A chosen colour comes back through foldersChanged, where refreshColor moves the tick.
 */
#include "views/properties/OptionMenu.h"

#include "platform/appearance/ApplicationAppearance.h"
#include "services/properties/FileProperties.h"
#include "services/properties/PropertyColumn.h"
#include "services/properties/PropertyNames.h"
#include "services/themes/Theme.h"
#include "support/Blanks.h"
#include "support/UndoManager.h"
#include "views/controls/buttons/TollinButton.h"
#include "views/controls/fields/TollinField.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/popovers/PopupDivider.h"
#include "views/controls/popovers/PopupRow.h"
#include "views/controls/popovers/PopupSection.h"
#include "views/controls/style/ControlStyle.h"
#include "views/properties/ColorRow.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Font and colour are fixed on the label here, so this has to run again whenever the theme
// changes.
void paintOptionMenuLabel(QLabel* label, const QFont& font, const QColor& colour)
{
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

OptionMenu::OptionMenu(QString key, QString option, qint64 colorIndex, QString folder, QList<FileItem> items,
                       UndoManager* undo, std::function<void()> close, QWidget* parent)
    : QWidget(parent), m_key(std::move(key)), m_option(std::move(option)), m_colorIndex(colorIndex),
      m_folder(std::move(folder)), m_items(std::move(items)), m_undo(undo), m_close(std::move(close))
{
    setFixedWidth(menuWidth);
    setFocusPolicy(Qt::ClickFocus);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(padding, padding, padding, padding);
    stack->setSpacing(2);

    // The field opens holding the option's name.
    m_name = new TollinField(QStringLiteral("Option name"), m_option, Qt::AlignLeading, {}, true, this);
    // Renaming comes before closing. The hide that follows calls rename again, which then stops at
    // m_isDone. An empty or unchanged name still closes the menu.
    m_name->setOnSubmit([this] {
        rename();
        if (m_close)
            m_close();
    });
    stack->addWidget(m_name);
    stack->addSpacing(4);

    m_browse = new QWidget(this);
    auto* browse = Layouts::column(m_browse, 2);
    m_delete = new PopupRow(QStringLiteral("Delete"), QStringLiteral("trash"), false, true, std::nullopt, true,
                            [this] { setConfirming(true); }, m_browse);
    browse->addWidget(m_delete);
    browse->addWidget(new PopupDivider(m_browse));
    browse->addWidget(new PopupSection(QStringLiteral("Colors"), m_browse));
    for (int i = 0; i < int(OptionColors::names.size()); ++i) {
        // The remainder folds larger indexes back onto the rows: index 11 ticks row 2.
        auto* row = new ColorRow(OptionColors::names[size_t(i)].toString(), swatch(i),
                                 i == m_colorIndex % 9, [this, i] { chooseColor(i); }, m_browse);
        m_colors.append(row);
        browse->addWidget(row);
    }
    stack->addWidget(m_browse);

    m_confirm = new QWidget(this);
    auto* confirm = new QVBoxLayout(m_confirm);
    confirm->setContentsMargins(4, 4, 4, 4);
    confirm->setSpacing(8);
    auto* title = new QLabel(QStringLiteral("Delete “%1”?").arg(m_option), m_confirm);
    // Plain text shows an option named "<b>" literally instead of reading it as markup.
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    m_message = new QLabel(m_confirm);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    auto* buttons = Layouts::row(nullptr, 8);
    buttons->addStretch(1);
    auto* cancel = new TollinButton(QStringLiteral("Cancel"), TollinButtonStyle::Kind::secondary, m_confirm);
    auto* remove = new TollinButton(QStringLiteral("Delete"), TollinButtonStyle::Kind::destructive, m_confirm);
    connect(cancel, &QAbstractButton::clicked, this, [this] { setConfirming(false); });
    connect(remove, &QAbstractButton::clicked, this, [this] { confirmDelete(); });
    buttons->addWidget(cancel);
    buttons->addWidget(remove);
    confirm->addWidget(title);
    confirm->addWidget(m_message);
    confirm->addLayout(buttons);
    m_confirm->hide();
    stack->addWidget(m_confirm);

    const auto applyTheme = [this, title] {
        paintOptionMenuLabel(title, ControlStyle::font(ControlStyle::themeFontSize(), QFont::Medium), Theme::text);
        paintOptionMenuLabel(m_message, ControlStyle::font(ControlStyle::themeFontSize() - 1), Theme::textSecondary);
        // Each row holds its own copy of the colour, which depends on the light or dark
        // appearance, so it must be handed a fresh one.
        for (int i = 0; i < m_colors.size(); ++i)
            m_colors[i]->setSwatch(swatch(i));
    };
    ControlStyle::followTheme(this, applyTheme);
    applyTheme();
    connect(&FileProperties::shared(), &FileProperties::foldersChanged, this, &OptionMenu::refreshColor);
}

// Counts only among the items given to the menu. An item without stored values, or without this
// key, adds nothing, and one that lists the option twice counts once.
int OptionMenu::holders() const
{
    const FileProperties::Values& values = FileProperties::shared().values();
    int count = 0;
    for (const FileItem& item : m_items) {
        const auto entry = values.constFind(item.url);
        if (entry == values.cend())
            continue;
        const auto value = entry->constFind(m_key);
        if (value != entry->cend() && value->listView().contains(m_option))
            ++count;
    }
    return count;
}

QString OptionMenu::confirmMessage() const
{
    const int count = holders();
    if (count == 0)
        return QStringLiteral("No file here uses it.");
    // A count of 1 reads "1 file" and 3 reads "3 files"; 0 was answered above.
    return QStringLiteral("It's removed from %1 %2. Undo (Ctrl+Z) puts it back.")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("file") : QStringLiteral("files"));
}

void OptionMenu::rename()
{
    const QString name = Blanks::trimmed(m_name->text());
    if (m_isDone || name.isEmpty() || name == m_option)
        return;
    // Set before the call, so that a foldersChanged raised during it makes refreshColor return
    // instead of looking up the old name.
    m_isDone = true;
    FileProperties::shared().renameOption(m_key, m_option, name, m_folder, m_items, m_undo);
}

QColor OptionMenu::swatch(int index)
{
    return PropertyColumn::fill(index, ApplicationAppearance::shared().isDark());
}

void OptionMenu::setConfirming(bool confirming)
{
    m_isConfirming = confirming;
    // The files are counted when the confirmation opens; the text is not refreshed while it stays
    // open.
    if (confirming)
        m_message->setText(confirmMessage());
    m_browse->setVisible(!confirming);
    m_confirm->setVisible(confirming);
    // Return and Escape reach the confirmation (Delete, Cancel) once the field lets go of the keyboard.
    if (confirming)
        setFocus(Qt::OtherFocusReason);
    // The two panes differ in height, so the menu is resized after their visibility has changed.
    adjustSize();
}

void OptionMenu::confirmDelete()
{
    // Also keeps the hide after closing from renaming an option that was just deleted, should the
    // field hold an edited name.
    m_isDone = true;
    FileProperties::shared().deleteOption(m_key, m_option, m_folder, m_items, m_undo);
    if (m_close)
        m_close();
}

void OptionMenu::chooseColor(int index)
{
    // The tick is left alone here and waits for refreshColor. Unlike a rename or delete, no undo
    // manager is passed along.
    FileProperties::shared().setColor(index, m_option, m_key, m_folder);
}

void OptionMenu::refreshColor()
{
    if (m_isDone)
        return;
    // The index is worked out afresh from the folder and items, so a colour changed elsewhere
    // moves the tick too.
    m_colorIndex = PropertyColumn::make(m_key, m_folder, m_items).colorIndex(m_option);
    for (int i = 0; i < m_colors.size(); ++i)
        m_colors[i]->setChecked(i == m_colorIndex % 9);
}

void OptionMenu::disappear()
{
    // Keeps a name that was typed but never submitted when the menu goes away.
    rename();
}

void OptionMenu::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Spontaneous hides come from the window system, such as when the window is minimised, and
    // must not commit a half-typed name.
    if (!event->spontaneous())
        disappear();
}

void OptionMenu::keyPressEvent(QKeyEvent* event)
{
    // While the field has the keyboard, keys are not taken as an answer to the confirmation.
    // Escape here goes back to the colours and leaves the menu open.
    if (m_isConfirming && !m_name->isFocused() && event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            confirmDelete();
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            setConfirming(false);
            return;
        }
    }
    QWidget::keyPressEvent(event);
}
