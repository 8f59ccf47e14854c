#pragma once

#include "records/SidebarGroup.h"
#include "views/controls/buttons/HoverWidget.h"

#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>

class Delay;
class GhostButton;
class QAbstractButton;
class QVBoxLayout;
class SettingsLabel;
class SmallButton;
class WindowState;

// One folder of an open group on the Sidebar page: its name and the folder
// it lies in, the hover colour while the pointer is over it, and then a
// button that takes it out of the group.
class FolderRow : public HoverWidget {
    Q_OBJECT
public:
    static constexpr int leadingInset = 36;
    static constexpr int trailingInset = 6;
    static constexpr int spacing = 10;
    static constexpr int rowHeight = 32;
    static constexpr qreal symbolSize = 12;

    FolderRow(SidebarItem item, std::function<void()> onRemove, QWidget* parent = nullptr);

    const SidebarItem& item() const { return m_item; }
    // The folder the item lies in, as paths are shown ("~" for the home folder).
    static QString parentText(const QString& path);

    GhostButton* removeButton() const { return m_remove; }
    SettingsLabel* parentLabel() const { return m_parent; }

protected:
    void hoverChanged() override;
    void paintEvent(QPaintEvent* event) override;

private:
    SidebarItem m_item;
    SettingsLabel* m_parent;
    GhostButton* m_remove;
};

// The group's name, edited in place: plain text until it has the keyboard,
// then on the background colour with an accent outline. Reports when it
// loses the keyboard; Return hands the keyboard back.
class GroupNameField : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int fieldHeight = 26;
    static constexpr int inset = 6;
    static constexpr qreal radius = 6;

    explicit GroupNameField(const QString& name, QWidget* parent = nullptr);

signals:
    void editingBegan();
    void editingEnded();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();
};

// One folder group on the Sidebar page: a disclosure button, the name field,
// the folder count, and Move Up, Move Down and Delete Group (shown while the
// pointer is over the row or the name is being edited). Open, it lists the
// group's folders and a button that adds the folder the window's active pane
// shows. Every action goes to the sidebar store at once; nothing asks first.
class GroupSettingsRow : public HoverWidget {
    Q_OBJECT
public:
    static constexpr int leadingInset = 10;
    static constexpr int trailingInset = 6;
    static constexpr int spacing = 10;
    static constexpr int headerHeight = 44;
    static constexpr int disclosureSide = 16;
    static constexpr qreal disclosureSize = 9;
    static constexpr int addButtonInset = 8;
    static constexpr int listBottomInset = 4;
    static constexpr std::chrono::milliseconds focusDelay{100};
    static constexpr std::chrono::milliseconds disclosureAnimation{150};

    GroupSettingsRow(WindowState& window, SidebarGroup group, bool startEditing, QWidget* parent = nullptr);
    ~GroupSettingsRow() override;

    // The group as the store holds it now (the page passes it on after each change).
    const SidebarGroup& group() const { return m_group; }
    void setGroup(const SidebarGroup& group);
    bool startsEditing() const { return m_startEditing; }
    void setStartEditing(bool start) { m_startEditing = start; }

    // "1 folder", else "N folders".
    static QString countText(qsizetype count);
    // "Add " and the last component of `folder` ("/" when it has none).
    static QString addTitle(const QString& folder);

    // Applies the name field to the store: an empty name brings the group's
    // name back, an unchanged one does nothing.
    void commit();

    bool isExpanded() const { return m_isExpanded; }
    void setExpanded(bool expanded);
    bool isEditing() const;
    // Whether Move Up, Move Down and Delete Group are shown.
    bool actionsShown() const;

    QAbstractButton* disclosure() const { return m_disclosure; }
    GroupNameField* nameField() const { return m_name; }
    SettingsLabel* countLabel() const { return m_count; }
    GhostButton* moveUpButton() const { return m_moveUp; }
    GhostButton* moveDownButton() const { return m_moveDown; }
    GhostButton* deleteButton() const { return m_delete; }
    // The add button of the open list; null while folded.
    SmallButton* addButton() const { return m_add; }
    QList<FolderRow*> folderRows() const;

protected:
    void hoverChanged() override;
    void showEvent(QShowEvent* event) override;

private:
    void showGroup();
    void showActions();
    void showFolders();
    void refreshAddTitle();
    QString activeFolder() const;
    void endEditing();

    QPointer<WindowState> m_window;
    SidebarGroup m_group;
    bool m_startEditing;
    bool m_isExpanded = false;
    bool m_wasShown = false;
    QAbstractButton* m_disclosure;
    GroupNameField* m_name;
    SettingsLabel* m_count;
    GhostButton* m_moveUp;
    GhostButton* m_moveDown;
    GhostButton* m_delete;
    QWidget* m_list;
    QVBoxLayout* m_listRows;
    SmallButton* m_add = nullptr;
    std::unique_ptr<Delay> m_focusDelay;
};
