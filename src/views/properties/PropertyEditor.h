#pragma once

#include "records/FileItem.h"
#include "services/properties/PropertyColumn.h"

#include <QDate>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class MiniCalendar;
class OptionPicker;
class PlainTextButton;
class TollinButton;
class TollinField;
class UndoManager;

// The popover panel that edits one property of one or more files: a header
// (the type's symbol, the key, "N files" for several targets, "Clear") over
// the type's editor: a field for text and numbers, quick days and a month
// calendar for dates, the option picker for select and list properties,
// nothing for checkboxes. Every change is one `FileProperties::set` on all
// targets with the window's undo manager. Typed text is saved on Return and
// when the panel goes away unsaved. Main thread.
class PropertyEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr int padding = 10;
    static constexpr int dateWidth = 250;
    static constexpr int otherWidth = 240;

    PropertyEditor(PropertyColumn column, std::optional<PropertyValue> value, QString folder, QStringList targets,
                   QList<FileItem> items, UndoManager* undo, std::function<void()> done, QWidget* parent = nullptr);

    // The value the host shows now (after each change in the store).
    void setInputs(PropertyColumn column, std::optional<PropertyValue> value);

    const QString& text() const { return m_text; }
    bool isCommitted() const { return m_isCommitted; }

    // The edits, as the controls run them.
    void save(const QString& typed);
    void clear();
    void quickDate(int days);
    void pickDay(QDate day);
    void pick(const QString& option);
    // What runs when the panel goes away: an unsaved edit of the field is saved.
    void disappear();

    TollinField* field() const { return m_field; }
    OptionPicker* picker() const { return m_picker; }
    MiniCalendar* calendar() const { return m_calendar; }
    PlainTextButton* clearButton() const { return m_clear; }
    QList<TollinButton*> quickButtons() const { return m_quick; }
    // The header's texts: the key and, for several targets, "N files".
    QString countText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Shows `value` as the picked options of `key`.
    void showPicked(const QString& key, const std::optional<PropertyValue>& value);
    void writeDay(QDate day);

    PropertyColumn m_column;
    std::optional<PropertyValue> m_value;
    QString m_folder;
    QStringList m_targets;
    QList<FileItem> m_items;
    QPointer<UndoManager> m_undo;
    std::function<void()> m_done;
    QString m_text;
    bool m_isCommitted = false;
    bool m_hasDisappeared = false;

    TollinField* m_field = nullptr;
    OptionPicker* m_picker = nullptr;
    MiniCalendar* m_calendar = nullptr;
    PlainTextButton* m_clear = nullptr;
    QList<TollinButton*> m_quick;
};
