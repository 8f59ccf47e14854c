#pragma once

#include <QString>

// Git-ignored items are drawn faded: their icons are painted at this opacity.
// It only looks up the status the git service holds for the item's folder;
// views repaint on `Git::reposChanged`. Main thread.
namespace IgnoredDim {

inline constexpr double dimmedOpacity = 0.45;

// `dimmedOpacity` when the item at `url` (or a folder of it below its
// repository's root) is git-ignored, else 1.
double opacity(const QString& url);

} // namespace IgnoredDim
