#pragma once

// Hiding git-ignored items is one switch for every pane of every window.
namespace IgnoredHiding {

// Sets `Git::hidesIgnored` (stored under "hideIgnored"), then re-filters each
// pane of `Windows::allPanes()`, one after the other.
void setHidesIgnored(bool hides);

} // namespace IgnoredHiding
