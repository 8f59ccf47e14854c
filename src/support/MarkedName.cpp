/*
 * Keeps a name and its displayed form in step while the displayed form is edited. The shown text
 * is held as units, each either plain text or part of a numbered mark, and `edit` carries the
 * units outside the changed stretch over to the new text. `name` then reads the units back, so
 * edits must arrive one at a time and in order.
 */
#include "support/MarkedName.h"

#include "support/NameText.h"

#include <algorithm>

MarkedName::MarkedName(const QString& name)
{
    m_units.reserve(name.size());
    for (const QChar c : name) {
        const QString mark = NameText::mark(c);
        if (mark.isEmpty()) {
            m_units.append({c, -1});
            continue;
        }
        const int index = int(m_marks.size());
        m_marks.append({c, mark.size()});
        for (const QChar shown : mark)
            m_units.append({shown, index});
    }
    for (const Unit& unit : std::as_const(m_units))
        m_shown += unit.shown;
    m_firstUnits = m_units;
    m_firstShown = m_shown;
}

void MarkedName::edit(const QString& text, qsizetype cursor)
{
    if (text == m_shown)
        return;
    // Brings back marks that earlier edits had turned into plain text.
    if (text == m_firstShown) {
        m_units = m_firstUnits;
        m_shown = m_firstShown;
        return;
    }
    const QString& old = m_shown;
    const qsizetype shorter = std::min(old.size(), text.size());
    // What follows the cursor stayed as it was, so the edit ends at or before it.
    const qsizetype afterCursor = text.size() - std::clamp<qsizetype>(cursor, 0, text.size());
    // Shown "aa" and left with "a", the cursor decides: at 0 the suffix is 1 and the first "a"
    // went; at 1 the suffix is 0, the prefix 1, and the second went.
    qsizetype suffix = 0;
    while (suffix < shorter && suffix < afterCursor && old[old.size() - 1 - suffix] == text[text.size() - 1 - suffix])
        ++suffix;
    qsizetype prefix = 0;
    while (prefix < shorter - suffix && old[prefix] == text[prefix])
        ++prefix;

    QList<Unit> units;
    units.reserve(text.size());
    units.append(m_units.constBegin(), m_units.constBegin() + prefix);
    for (qsizetype i = prefix; i < text.size() - suffix; ++i)
        units.append({text[i], -1});
    units.append(m_units.constEnd() - suffix, m_units.constEnd());

    // A mark stands for its character only while it is whole and in one piece.
    for (qsizetype i = 0; i < units.size();) {
        const int mark = units[i].mark;
        if (mark < 0) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < units.size() && units[end].mark == mark)
            ++end;
        const bool whole = end - i == m_marks[mark].length
            && std::none_of(units.constBegin() + end, units.constEnd(), [mark](const Unit& unit) { return unit.mark == mark; });
        // What is left of a broken mark becomes ordinary text, character by character.
        if (!whole) {
            for (Unit& unit : units)
                if (unit.mark == mark)
                    unit.mark = -1;
        }
        i = end;
    }
    m_units = std::move(units);
    m_shown = text;
}

QString MarkedName::name() const
{
    QString name;
    name.reserve(m_units.size());
    // The first unit of a mark yields the original character and the others nothing. Two line
    // feeds in a row have different indexes, so both come back.
    for (qsizetype i = 0; i < m_units.size(); ++i) {
        const Unit& unit = m_units[i];
        if (unit.mark < 0)
            name += unit.shown;
        else if (i == 0 || m_units[i - 1].mark != unit.mark)
            name += m_marks[unit.mark].original;
    }
    return name;
}
