#pragma once

#include "views/controls/buttons/TitledButton.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class GhostButton;
class PopoverAnchor;
class TollinButton;
class TollinCheckbox;
class TollinField;
class WindowState;

// A plain text-and-symbol button of the sidebar footer, 26 points high, on
// the hover colour while the pointer is over it.
class FooterButton : public TitledButton {
    Q_OBJECT
public:
    FooterButton(QString title, QString symbol, std::function<void()> action, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A bare symbol in an 18-point square with the program's tooltip (group headers).
class SmallIconButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int side = 18;
    SmallIconButton(QString symbol, QString help, std::function<void()> action, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {side, side}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
};

// The "Jump to…" button at the top of the sidebar, with its key hint.
class SearchButton : public HoverButton {
    Q_OBJECT
public:
    static constexpr int buttonHeight = 30;
    explicit SearchButton(std::function<void()> action, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {180, buttonHeight}; }
    QSize minimumSizeHint() const override { return {0, buttonHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_hint;
};

// The new-group popover's content: a name, the optional "Add “FOLDER”"
// checkbox and Cancel / Create. Create (and Return) makes the group with the
// trimmed name, unless that is empty, then calls `done`.
class NewGroupPopup : public QWidget {
    Q_OBJECT
public:
    NewGroupPopup(std::optional<QString> folder, std::function<void()> done, QWidget* parent = nullptr);

    void create();

    TollinField* nameField() const { return m_name; }
    TollinCheckbox* folderCheckbox() const { return m_addFolder; }
    TollinButton* createButton() const { return m_create; }
    TollinButton* cancelButton() const { return m_cancel; }
    // "Add “NAME”" for a folder ("/" for the root).
    static QString checkboxLabel(const QString& folder);

private:
    void updateCreate();

    std::optional<QString> m_folder;
    std::function<void()> m_done;
    TollinField* m_name;
    TollinCheckbox* m_addFolder = nullptr;
    TollinButton* m_cancel;
    TollinButton* m_create;
};

// The bar under the sidebar's sections: "New group", which opens the
// new-group popover above it, and the Customize button, which opens the
// settings sheet on its Sidebar page or closes it.
class SidebarFooter : public QWidget {
    Q_OBJECT
public:
    static constexpr int footerHeight = 40;

    explicit SidebarFooter(WindowState& window, QWidget* parent = nullptr);

    bool isNaming() const;
    void setNaming(bool naming);
    FooterButton* newGroupButton() const { return m_newGroup; }
    GhostButton* customizeButton() const { return m_customize; }
    // The popover's content while it is shown.
    NewGroupPopup* popup() const { return m_popup; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WindowState& m_window;
    FooterButton* m_newGroup;
    GhostButton* m_customize;
    PopoverAnchor* m_popover;
    QPointer<NewGroupPopup> m_popup;
};
