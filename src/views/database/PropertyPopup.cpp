/*
 * Builds a property column's menu: a name field on top and, below it, a body that shows either the
 * commands or the delete confirmation. Commands write to the property store or sort the pane and
 * do not touch m_column; setColumn brings in the changed column and refreshes the body. rebuild
 * replaces the whole body, so pointers into it are valid until its next call. Hiding the menu
 * commits an edited name, and m_isDeleted stops that once a rename or delete has been carried out.
 */
#include "views/database/PropertyPopup.h"

#include "model/pane/PaneState.h"
#include "services/properties/PropertyNames.h"
#include "services/themes/Theme.h"
#include "support/UndoManager.h"
#include "views/controls/buttons/TollinButton.h"
#include "views/controls/fields/TollinField.h"
#include "views/controls/indicators/SymbolView.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/popovers/PopupDivider.h"
#include "views/controls/popovers/PopupRow.h"
#include "views/controls/popovers/PopupSection.h"
#include "views/controls/style/ControlStyle.h"
#include "views/database/OptionsEditor.h"
#include "views/properties/AddPropertyForm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace {

// The types offered, in the order their rows appear.
constexpr std::array<PropertyType, 6> popupTypes{PropertyType::text,     PropertyType::number, PropertyType::date,
                                                 PropertyType::checkbox, PropertyType::select, PropertyType::list};

} // namespace

PropertyPopup::PropertyPopup(PaneState& pane, PropertyColumn column, UndoManager* undo, std::function<void()> close,
                             QWidget* parent)
    : QWidget(parent)
    , m_pane(pane)
    , m_column(std::move(column))
    , m_undo(undo)
    , m_close(std::move(close))
{
    setFixedWidth(popupWidth);
    // A click on a bare part of the menu takes the keyboard from the name field, while Tab passes
    // the menu itself by.
    setFocusPolicy(Qt::ClickFocus);
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(inset, inset, inset, inset);
    m_stack->setSpacing(2);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->setContentsMargins(0, 0, 0, 6);
    // The type's symbol on the hover colour, before the name field.
    m_badge = new SymbolView(PropertyTypes::symbol(m_column.type), 11, Theme::textTertiary, QSize(26, 24), this);
    m_badge->setBackdrop([] { return Theme::hover.color(); }, 5);
    header->addWidget(m_badge);
    // Return commits the name before closing. Closing hides the menu and runs rename again from
    // hideEvent, where the flag set by the first call makes it do nothing.
    m_name = new TollinField(QStringLiteral("Property name"), m_column.key, Qt::AlignLeading, [this] {
        rename();
        if (m_close)
            m_close();
    });
    header->addWidget(m_name, 1);
    m_stack->addLayout(header);
    rebuild();
}

void PropertyPopup::setColumn(const PropertyColumn& column)
{
    // Compared before m_column is replaced, and rebuild runs after, since it reads m_column. Only
    // a new type changes which sections exist; otherwise the options editor is updated in place
    // and keeps its open field.
    const bool typeChanged = column.type != m_column.type;
    m_column = column;
    m_badge->setName(PropertyTypes::symbol(column.type));
    if (typeChanged)
        rebuild();
    else if (m_options)
        m_options->setColumn(column);
}

// Replaces the body according to m_isConfirmingDelete and the column's type. The header with the
// name field lies outside the body, so text being typed there survives.
void PropertyPopup::rebuild()
{
    if (m_body) {
        m_body->hide();
        // rebuild can run from a click on a row or button inside this body, so deleting it at once
        // would destroy the sender during its own signal.
        m_body->deleteLater();
    }
    m_rows.clear();
    // These point into the old body. Some are not set again below: m_options stays null for types
    // without options, and setColumn tests for that.
    m_options = nullptr;
    m_message = nullptr;
    m_deleteButton = nullptr;
    m_cancelButton = nullptr;
    m_body = new QWidget(this);
    auto* body = Layouts::column(m_body, 2);
    m_stack->addWidget(m_body);

    const auto addRow = [&](const QString& title, const QString& symbol, bool checked, bool destructive,
                            std::function<void()> action) {
        auto* row = new PopupRow(title, symbol, checked, destructive, std::nullopt, true, std::move(action), m_body);
        m_rows.append(row);
        body->addWidget(row);
    };

    if (m_isConfirmingDelete) {
        body->setContentsMargins(4, 4, 4, 4);
        body->setSpacing(8);
        auto* title = new QLabel(QStringLiteral("Delete “") + ControlStyle::singleLine(m_column.key) + QStringLiteral("”?"), m_body);
        title->setTextFormat(Qt::PlainText);
        title->setFont(ControlStyle::font(ControlStyle::themeFontSize(), QFont::Medium));
        QPalette colours = title->palette();
        colours.setColor(QPalette::WindowText, Theme::text.color());
        title->setPalette(colours);
        body->addWidget(title);
        // The files are counted as the confirmation is built; deleteProperty collects them afresh.
        m_message = new QLabel(confirmationText(int(holders().size())), m_body);
        m_message->setWordWrap(true);
        m_message->setFont(ControlStyle::font(ControlStyle::themeFontSize() - 1));
        colours.setColor(QPalette::WindowText, Theme::textSecondary.color());
        m_message->setPalette(colours);
        body->addWidget(m_message);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        m_cancelButton = new TollinButton(QStringLiteral("Cancel"), TollinButtonStyle::Kind::secondary, m_body);
        connect(m_cancelButton, &QAbstractButton::clicked, this, [this] { setConfirmingDelete(false); });
        buttons->addWidget(m_cancelButton);
        m_deleteButton = new TollinButton(QStringLiteral("Delete"), TollinButtonStyle::Kind::destructive, m_body);
        connect(m_deleteButton, &QAbstractButton::clicked, this, &PropertyPopup::deleteProperty);
        buttons->addWidget(m_deleteButton);
        body->addLayout(buttons);
        // Return and Escape answer the confirmation.
        setFocus(Qt::OtherFocusReason);
        return;
    }

    body->addWidget(new PopupSection(QStringLiteral("Type"), m_body));
    for (PropertyType type : popupTypes)
        addRow(PropertyTypes::title(type), PropertyTypes::symbol(type), type == m_column.type, false,
               [this, type] { setType(type); });
    // The other types have no options to choose from, so they get no editor.
    if (m_column.type == PropertyType::select || m_column.type == PropertyType::list) {
        body->addWidget(new PopupDivider(m_body));
        m_options = new OptionsEditor(m_pane, m_column, m_undo.data(), m_body);
        body->addWidget(m_options);
    }
    body->addWidget(new PopupDivider(m_body));
    // The sort actions keep this copy, so they act on the key their rows were built for.
    const QString key = m_column.key;
    // propertySort is an optional: when it is empty the comparison is false and neither sort row
    // is checked.
    const bool sorted = m_pane.propertySort() == key;
    addRow(QStringLiteral("Sort Ascending"), QStringLiteral("arrow.up"), sorted && m_pane.sortAscending(), false, [this, key] {
        m_pane.sort(key, true);
        if (m_close)
            m_close();
    });
    addRow(QStringLiteral("Sort Descending"), QStringLiteral("arrow.down"), sorted && !m_pane.sortAscending(), false,
           [this, key] {
               m_pane.sort(key, false);
               if (m_close)
                   m_close();
           });
    body->addWidget(new PopupDivider(m_body));
    addRow(QStringLiteral("Hide in Table"), QStringLiteral("eye.slash"), false, false, [this] { hideColumn(); });
    addRow(QStringLiteral("Delete Property"), QStringLiteral("trash"), false, true, [this] { setConfirmingDelete(true); });
}

// Finds a row by its exact title. While the delete confirmation shows there are no rows, so the
// result is null.
PopupRow* PropertyPopup::row(const QString& title) const
{
    for (PopupRow* row : m_rows)
        if (row->title() == title)
            return row;
    return nullptr;
}

// Paths of the pane's items that have an entry for this key, in the pane's order. The entry's
// presence counts, not what it holds, and files outside the pane are left out.
QStringList PropertyPopup::holders() const
{
    QStringList found;
    const FileProperties::Values& values = FileProperties::shared().values();
    for (const FileItem& item : m_pane.items()) {
        const auto file = values.constFind(item.url);
        if (file != values.constEnd() && file->contains(m_column.key))
            found.append(item.url);
    }
    return found;
}

QString PropertyPopup::confirmationText(int holders)
{
    if (holders == 0)
        return QStringLiteral("No file here has a value for it; the column goes away.");
    return QStringLiteral("Its value is removed from %1 %2 here. Undo (Ctrl+Z) puts them back.")
        .arg(holders)
        .arg(holders == 1 ? QStringLiteral("file") : QStringLiteral("files"));
}

// Changes the column settings of the pane's folder. Unlike the calls that rename a property or set
// values, it passes no undo manager.
void PropertyPopup::storeSettings(const std::function<void(FileProperties::FolderColumns&)>& change)
{
    FileProperties::shared().update(m_pane.url(), change);
}

void PropertyPopup::rename()
{
    const QString newName = AddPropertyForm::keyFor(m_name->text());
    // Reached from both Return and hideEvent, so it must be harmless to repeat. A name that comes
    // out empty or equal to the present key changes nothing.
    if (m_isDeleted || newName.isEmpty() || newName == m_column.key)
        return;
    // Set before the store is called, so a hide caused by that change cannot start a second
    // rename. The flag thus covers renamed columns as well as deleted ones.
    m_isDeleted = true;
    FileProperties::shared().rename(m_column.key, newName, m_pane.url(), m_pane.items(), m_undo.data());
}

// Stores the type and leaves the menu open; the check mark and the options section follow when
// setColumn delivers the new type.
void PropertyPopup::setType(PropertyType type)
{
    const QString key = m_column.key;
    storeSettings([&](FileProperties::FolderColumns& settings) { settings.types.insert(key, type); });
}

void PropertyPopup::hideColumn()
{
    const QString key = m_column.key;
    // Takes the key out of the shown columns; the files keep their values.
    storeSettings([&](FileProperties::FolderColumns& settings) { settings.shown.removeAll(key); });
    if (m_close)
        m_close();
}

void PropertyPopup::setConfirmingDelete(bool confirming)
{
    if (confirming == m_isConfirmingDelete)
        return;
    m_isConfirmingDelete = confirming;
    rebuild();
}

void PropertyPopup::deleteProperty()
{
    // Must come before closing: hideEvent calls rename, which would otherwise rename the property
    // just deleted if its name had been edited.
    m_isDeleted = true;
    const QString key = m_column.key;
    // Collected before the write, which takes away the very entries it looks for.
    const QStringList holders = this->holders();
    // With no holder there is no value to remove, so no write is made; the column is still taken
    // out of the table below.
    if (!holders.isEmpty())
        FileProperties::shared().set(key, std::nullopt, holders, m_undo.data());
    storeSettings([&](FileProperties::FolderColumns& settings) { settings.shown.removeAll(key); });
    if (m_close)
        m_close();
}

void PropertyPopup::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Whatever closed the menu, a changed name is committed now.
    rename();
}

void PropertyPopup::keyPressEvent(QKeyEvent* event)
{
    // Escape goes back to the commands and is not passed on, so it leaves the menu open. Outside
    // the confirmation, keys get QWidget's default handling.
    if (m_isConfirmingDelete && event->key() == Qt::Key_Escape) {
        setConfirmingDelete(false);
        return;
    }
    // Qt reports the keypad's key as Key_Enter, so both are taken as a yes.
    if (m_isConfirmingDelete && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        deleteProperty();
        return;
    }
    QWidget::keyPressEvent(event);
}
