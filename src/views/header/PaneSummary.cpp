#include "views/header/PaneSummary.h"

#include "model/pane/PaneState.h"
#include "services/git/Git.h"
#include "support/ByteCountFormatter.h"

QString PaneSummary::text() const
{
    if (listing == Listing::Kind::Case::thisMac)
        return QStringLiteral("Drives and storage");
    QString base;
    if (listing) {
        if (isLoading && shown == 0)
            base = QStringLiteral("Searching…");
        else
            base = QString::number(shown) + (shown == 1 ? QStringLiteral(" result") : QStringLiteral(" results"));
    } else if (isFiltered) {
        base = QString::number(shown) + QStringLiteral(" of ") + QString::number(loaded);
    } else {
        base = QString::number(shown) + QStringLiteral(" items");
    }
    QString result = base;
    if (selected > 0) {
        QString size;
        if (selectedBytes != 0)
            size = QStringLiteral(" (") + ByteCountFormatter::file(selectedBytes) + u')';
        result = QString::number(selected) + QStringLiteral(" selected") + size + QStringLiteral(" · ") + base;
    }
    if (showHidden)
        result += QStringLiteral(" · hidden shown");
    if (gitIgnoredHidden)
        result += QStringLiteral(" · git-ignored hidden");
    return result;
}

PaneSummary PaneSummary::of(const PaneState& pane, Git& git)
{
    PaneSummary summary;
    if (pane.listing())
        summary.listing = pane.listing()->kind.which();
    summary.isLoading = pane.isLoading();
    summary.isFiltered = !pane.filter().isEmpty();
    summary.shown = pane.items().size();
    summary.loaded = pane.unsortedItems().size();
    summary.selected = pane.selection().size();
    if (summary.selected > 0) {
        for (const FileItem& item : pane.selectedItems())
            summary.selectedBytes += item.size.value_or(0);
    }
    summary.showHidden = pane.showHidden();
    if (git.hidesIgnored() && !pane.listing()) {
        const std::optional<RepoStatus> status = git.status(pane.url());
        summary.gitIgnoredHidden = status && !status->ignored.isEmpty();
    }
    return summary;
}
