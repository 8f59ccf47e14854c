#pragma once

#include "services/apps/ExternalApps.h"
#include "views/controls/buttons/HoverButton.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class PopoverAnchor;
class SettingsLabel;

// One entry of an application choice list: the application's icon and name,
// and a check mark in the accent colour when it is the current choice; the
// hover colour behind it while the pointer is over it. A click runs `action`.
class AppChoice : public HoverButton {
    Q_OBJECT
public:
    static constexpr int rowHeight = 28;
    static constexpr int inset = 6;
    static constexpr int spacing = 8;
    static constexpr qreal radius = 5;
    static constexpr qreal checkSize = 10;

    AppChoice(ExternalApps::App app, bool isChosen, std::function<void()> action, QWidget* parent = nullptr);

    const ExternalApps::App& app() const { return m_app; }
    bool isChosen() const { return m_isChosen; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ExternalApps::App m_app;
    bool m_isChosen;
    std::function<void()> m_action;
};

// A settings row that chooses the application of a role (the code editor or
// the terminal): a symbol, a title and a subtitle, and at its trailing end a
// button naming the chosen application with its icon ("Choose…" without a
// choice), which opens a popover listing the installed known applications of
// the role. Picking one stores it through `ExternalApps::choose` at once and
// closes the list. Without any installed application the subtitle reads
// "None of the usual ones is installed" and there is no button. The list and
// the choice are read from `ExternalApps` when the row is made.
class AppChoiceRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int inset = 14;
    static constexpr int spacing = 12;
    static constexpr int minimumHeight = 44;
    static constexpr qreal symbolSize = 13;
    static constexpr int listInset = 5;
    static constexpr int listMinimumWidth = 200;

    AppChoiceRow(ExternalApps::Role role, QString symbol, QString title, QString subtitle, QWidget* parent = nullptr);

    ExternalApps::Role role() const { return m_role; }
    const QList<ExternalApps::App>& apps() const { return m_apps; }
    const std::optional<ExternalApps::App>& chosen() const { return m_chosen; }
    bool isPicking() const;

    // What the second line says now.
    QString subtitleText() const;
    // What the button says now: the chosen application's name, else "Choose…".
    QString buttonTitle() const;
    // The button; null without installed applications.
    QAbstractButton* button() const { return m_button; }
    // The entries of the open list, else none.
    QList<AppChoice*> entries() const;

    // Makes `app` the role's choice and closes the list (what an entry does).
    void pick(const ExternalApps::App& app);

private:
    void refreshButton();

    ExternalApps::Role m_role;
    QString m_subtitle;
    QList<ExternalApps::App> m_apps;
    std::optional<ExternalApps::App> m_chosen;
    QAbstractButton* m_button = nullptr;
    PopoverAnchor* m_popover = nullptr;
    QPointer<QWidget> m_list;
};
