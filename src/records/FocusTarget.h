#pragma once

#include <QHashFunctions>
#include <QUuid>

// What holds keyboard focus in a window: the file list of one pane (by the
// pane's id), the command palette's query field or the settings sheet.
class FocusTarget {
public:
    enum class Case : quint8 { pane, palette, customize };

    static FocusTarget pane(const QUuid& paneID) { return FocusTarget(Case::pane, paneID); }
    static FocusTarget palette() { return FocusTarget(Case::palette, {}); }
    static FocusTarget customize() { return FocusTarget(Case::customize, {}); }

    Case which() const { return m_case; }
    // The pane's id for `pane`; null otherwise.
    const QUuid& paneID() const { return m_paneID; }

    bool operator==(const FocusTarget&) const = default;

private:
    FocusTarget(Case kase, const QUuid& paneID) : m_case(kase), m_paneID(paneID) {}

    Case m_case;
    QUuid m_paneID;
};

inline size_t qHash(const FocusTarget& target, size_t seed = 0)
{
    return qHashMulti(seed, int(target.which()), target.paneID());
}
