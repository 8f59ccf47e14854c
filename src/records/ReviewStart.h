#pragma once

#include <QString>
#include <optional>

// How the git review panel opens: on its history (of one repository-relative
// path, or of the whole repository), on its changes, or with its branch list open.
struct ReviewStart {
    enum class Case { history, changes, branches };

    static ReviewStart history(std::optional<QString> path = std::nullopt) { return {Case::history, std::move(path)}; }
    static ReviewStart changes() { return {Case::changes, std::nullopt}; }
    static ReviewStart branches() { return {Case::branches, std::nullopt}; }

    Case which = Case::changes;
    std::optional<QString> path; // only for `history`

    bool operator==(const ReviewStart&) const = default;
};
