/*
 * Fills a small menu with fixed sort choices and hands the picked one to the pane. The checks are
 * worked out once, at construction, so a menu shows the sort that was in force when it was built.
 */
#include "views/database/NamePopup.h"

#include "model/pane/PaneState.h"
#include "views/controls/popovers/PopupRow.h"
#include "views/controls/popovers/PopupSection.h"

#include <QVBoxLayout>

NamePopup::NamePopup(PaneState& pane, std::function<void()> close, QWidget* parent)
    : QWidget(parent)
{
    setFixedWidth(popupWidth);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(inset, inset, inset, inset);
    stack->setSpacing(spacing);
    stack->addWidget(new PopupSection(QStringLiteral("Sort"), this));
    struct Choice {
        QString title;
        QString symbol;
        SortKey key;
        bool ascending;
    };
    const QList<Choice> choices{
        {QStringLiteral("Name, A → Z"), QStringLiteral("arrow.up"), SortKey::name, true},
        {QStringLiteral("Name, Z → A"), QStringLiteral("arrow.down"), SortKey::name, false},
        {QStringLiteral("Newest First"), QStringLiteral("clock"), SortKey::modified, false},
    };
    // A sort by property takes precedence, so none of these rows is checked then, whatever sortKey
    // says.
    const bool byProperty = pane.propertySort().has_value();
    for (const Choice& choice : choices) {
        const bool checked = !byProperty && pane.sortKey() == choice.key && pane.sortAscending() == choice.ascending;
        auto* row = new PopupRow(choice.title, choice.symbol, checked, false, std::nullopt, true,
                                 [&pane, close, choice] {
                                     // The row's action keeps its own copies of choice and close,
                                     // but refers to the pane, which must outlive the menu.
                                     pane.sort(choice.key, choice.ascending);
                                     close();
                                 },
                                 this);
        m_rows.append(row);
        stack->addWidget(row);
    }
}
