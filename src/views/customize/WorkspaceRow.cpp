/*
 * Lays the row out once from its own copy of the workspace and afterwards changes only whether the
 * trash button is visible. The pointer entering or leaving the row shows or hides that button, and
 * a click on it passes the workspace's name to Workspaces::shared(). Nothing here follows later
 * changes of the workspace, so a changed one needs a new row.
 */
#include "views/customize/WorkspaceRow.h"

#include "services/themes/Theme.h"
#include "support/Paths.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/customize/SettingsText.h"

#include <QBoxLayout>

WorkspaceRow::WorkspaceRow(Workspaces::Workspace workspace, QWidget* parent)
    : QWidget(parent), m_workspace(std::move(workspace))
{
    setMinimumHeight(minimumHeight);
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(inset, 0, inset, 0);
    row->setSpacing(spacing);
    row->addWidget(new SettingsSymbol(QStringLiteral("square.stack"), symbolSize, Theme::accent, this), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(new SettingsLabel(m_workspace.name, 0, QFont::Normal, Theme::text, SettingsLabel::Lines::wrap, this));
    m_summary = new SettingsLabel(summary(m_workspace.session), -1, QFont::Normal, Theme::textTertiary,
                                  SettingsLabel::Lines::one, this);
    texts->addWidget(m_summary);
    row->addLayout(texts, 1);
    // The callback holds a copy of the name, not a pointer to the row.
    const QString name = m_workspace.name;
    m_trash = new GhostButton(deleteTitle(name), QStringLiteral("trash"), false,
                              [name] { Workspaces::shared().deleteWorkspace(name); }, this);
    // Keeps its place while hidden, so the texts do not move when it comes and goes.
    QSizePolicy keep = m_trash->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_trash->setSizePolicy(keep);
    m_trash->hide();
    row->addWidget(m_trash, 0, Qt::AlignVCenter);
}

// Tabs at "/work/photos" and "/" give "photos, /": the root has no last component, so it is shown
// as its path. A session without tabs gives an empty string.
QString WorkspaceRow::summary(const Session& session)
{
    QStringList names;
    for (const Session::Tab& tab : session.tabs) {
        const QString path = Paths::normalized(tab.left);
        names.append(path == QStringLiteral("/") ? path : Paths::fileName(path));
    }
    return names.join(QStringLiteral(", "));
}

QString WorkspaceRow::deleteTitle(const QString& name)
{
    return QStringLiteral("Delete “") + name + QStringLiteral("”");
}

void WorkspaceRow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_trash->show();
}

void WorkspaceRow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_trash->hide();
}
