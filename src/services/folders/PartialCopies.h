#pragma once

#include <QString>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The temporary files the copy engine writes before a file is complete, as
// far as the folder readers must know them: their names, which listings pass
// over, and the clearing away of those a copy that died left behind. The copy
// engine makes the names; this header names nothing else, so the folder
// readers need nothing more of the copy engine. Part of `CopyEngine`.
namespace CopyEngine {

// A temporary name: this prefix and `partialRandomLength` letters or digits.
inline constexpr std::string_view partialPrefix = ".tollin-partial-";
inline constexpr size_t partialRandomLength = 12;

// Whether `name` (a bare file name) has the shape of the temporary names the
// copy writes files under: ".tollin-partial-" and twelve letters or digits.
// Folder listings never show such items, hidden files shown or not.
bool isPartialName(std::string_view name);

// How long a temporary file must have gone unchanged before it is taken for
// the remains of a copy that died. A copy still writing holds its file's
// lock; the pause only covers the instant between making the file and locking it.
inline constexpr std::chrono::seconds stalePartialAge = std::chrono::seconds(5);

// Removes the remains of copies that died in `folder` (not below it): regular
// files of this user with a temporary name, unchanged (status change time, by
// `Clock::now`) for at least `olderThan` and not locked by a copy still
// writing them. Anything else is left alone; never fails. `copy` does this for
// the folder it copies into, and the folder readers for the temporary names
// they pass over (the overload taking the open folder and those names). Any thread.
void removeStalePartials(const QString& folder, std::chrono::seconds olderThan = stalePartialAge);
void removeStalePartials(int folder, const std::vector<std::string>& names, std::chrono::seconds olderThan = stalePartialAge);

} // namespace CopyEngine
