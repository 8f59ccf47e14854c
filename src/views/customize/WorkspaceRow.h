#pragma once

#include "model/window/Workspaces.h"

#include <QWidget>

class GhostButton;
class SettingsLabel;

// One saved workspace on the General page: its name, a one-line summary of
// the folders its tabs show, and, while the pointer is over the row, a trash
// button that deletes the workspace at once (no question, no undo).
class WorkspaceRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int inset = 14;
    static constexpr int spacing = 12;
    static constexpr int minimumHeight = 48;
    static constexpr qreal symbolSize = 13;

    explicit WorkspaceRow(Workspaces::Workspace workspace, QWidget* parent = nullptr);

    const Workspaces::Workspace& workspace() const { return m_workspace; }

    // The last component of each tab's first folder, in tab order, joined by ", ".
    static QString summary(const Session& session);
    // "Delete “NAME”".
    static QString deleteTitle(const QString& name);

    GhostButton* trashButton() const { return m_trash; }
    SettingsLabel* summaryLabel() const { return m_summary; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Workspaces::Workspace m_workspace;
    SettingsLabel* m_summary;
    GhostButton* m_trash;
};
