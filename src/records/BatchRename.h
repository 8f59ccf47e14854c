#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <functional>
#include <optional>

// The rule of a batch rename as the user edits it: replace text, add text or
// number the items. Computes each item's new name and plans a whole batch,
// marking the items that cannot be renamed. Pure: the only question it asks
// of the disk is the `exists` test of `plan`.
struct BatchRename {
    enum class Mode : quint8 { replace, add, number };

    // One planned rename. Identified by `url`.
    struct Entry {
        QString url;
        QString newName;                 // exactly as computed, not trimmed
        std::optional<QString> problem;  // why it cannot be renamed; never set when the name stays

        bool operator==(const Entry&) const = default;
    };

    Mode mode = Mode::replace;
    QString find;
    QString replacement;
    bool ignoresCase = true;
    bool usesRegex = false;
    QString text;
    bool addsAtEnd = false;
    QString baseName;
    qint64 startAt = 1;

    bool operator==(const BatchRename&) const = default;

    // A mode's stored text, which is also its title: "Replace Text", "Add Text", "Number".
    static QString rawValue(Mode mode);
    static std::optional<Mode> modeFromRawValue(const QString& rawValue);
    static const QList<Mode>& allModes();

    // The new name of the item called `currentName` at position `index` of a
    // batch of `count` items.
    QString newName(const QString& currentName, qsizetype index, qsizetype count) const;

    using ExistsTest = std::function<bool(const QString& path)>;

    // One entry per path, in order, each with its new name and its problem.
    // A new name may be the old name of another item of the batch that is
    // renamed too (swaps, rotations). Without a test, the disk is asked.
    QList<Entry> plan(const QList<QString>& urls, const ExistsTest& exists = {}) const;

    // The helpers the planner and the apply step share.
    // Whether `newName` differs from `currentName` (case matters; canonically
    // equivalent texts are equal).
    static bool changes(const QString& currentName, const QString& newName);
    // The path an item is to get: its folder with the new name appended.
    // Names are compared exactly: "a.md" and "A.md" are two names.
    static QString target(const QString& url, const QString& newName);

private:
    // `newName` with the Replace pattern compiled once by the caller (null: compiled here).
    QString newName(const QString& currentName, qsizetype index, qsizetype count, const QRegularExpression* expression) const;
};
