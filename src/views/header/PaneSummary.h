#pragma once

#include "records/Listing.h"

#include <QString>
#include <QtGlobal>
#include <optional>

class Git;
class PaneState;

// What the one-line summary of a pane header counts, and its text:
// "42 items", "3 of 42", "2 selected (1.2 MB) · 42 items", "Searching…",
// "1 result", with " · hidden shown" and " · git-ignored hidden" remarks.
struct PaneSummary {
    std::optional<Listing::Kind::Case> listing; // the open listing's kind, none for a folder
    bool isLoading = false;
    bool isFiltered = false;      // the filter text is not empty
    qsizetype shown = 0;          // items after filtering
    qsizetype loaded = 0;         // items of the last load, before arrangement
    qsizetype selected = 0;       // selected urls, listed or not
    qint64 selectedBytes = 0;     // sizes of the selected items that are listed
    bool showHidden = false;
    bool gitIgnoredHidden = false; // git hides ignored items and the folder's repository has some

    QString text() const;

    // The counts of `pane` as it is now; `git` gives the ignored-paths remark.
    static PaneSummary of(const PaneState& pane, Git& git);
};
