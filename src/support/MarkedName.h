#pragma once

#include <QList>
#include <QString>

// A name as a field that edits it shows it: each character the rule of
// `NameText` shows as a mark (a line feed as "␤", a right-to-left override
// as "⟨RLO⟩") shown as that mark, so the user sees what they are about to
// keep. The edits made to the shown text are followed one by one, and the
// name they make keeps every character the user did not change: a mark left
// whole stands for its character again; a mark the user cut into, and
// anything typed or pasted (a "␤" among it), is text as it stands. Marks map back by where they are, never by what they look
// like, so a name that holds a "␤" of its own keeps it; a text that is the
// shown name again (every edit undone) is the name again. Any thread.
class MarkedName {
public:
    explicit MarkedName(const QString& name = {});

    // The text the field shows.
    const QString& shown() const { return m_shown; }

    // Takes the field's text after an edit, `cursor` being where the edit
    // left the cursor (after what was typed or pasted, at what was deleted):
    // it tells which of two alike characters the edit touched.
    void edit(const QString& text, qsizetype cursor);

    // The name the shown text stands for.
    QString name() const;

private:
    struct Unit {
        QChar shown;
        int mark = -1;   // the index of the mark it belongs to, -1 for text as it stands
    };
    struct Mark {
        QChar original;
        qsizetype length = 0;
    };

    QList<Unit> m_units;
    QList<Mark> m_marks;
    QString m_shown;
    QList<Unit> m_firstUnits;
    QString m_firstShown;
};
