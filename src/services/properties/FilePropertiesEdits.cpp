#include "services/properties/FileProperties.h"

#include "support/UndoManager.h"

#include <QPointer>

namespace {

// Keys, options and texts compare under canonical equivalence, case-sensitive, untrimmed.
bool sameEditText(const QString& a, const QString& b)
{
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

bool listHoldsText(const QStringList& list, const QString& text)
{
    return std::any_of(list.cbegin(), list.cend(), [&](const QString& entry) { return sameEditText(entry, text); });
}

FileProperties::FailureDialog& failureDialogSlot()
{
    static FileProperties::FailureDialog dialog;
    return dialog;
}

} // namespace

void FileProperties::setFailureDialog(FailureDialog dialog)
{
    failureDialogSlot() = std::move(dialog);
}

void FileProperties::reportFailure(const QString& title, const QString& message)
{
    if (const FailureDialog& dialog = failureDialogSlot())
        dialog(title, message, QStringLiteral("exclamationmark.triangle"));
}

void FileProperties::set(const QString& key, const std::optional<PropertyValue>& value, const QStringList& urls,
                         UndoManager* undo)
{
    // Undo puts each file's bytes back, never a value rewritten from what was read.
    QList<StoredChange> changes;
    std::optional<Error> failure;
    for (const QString& url : urls) {
        const std::expected<StoredChange, Error> written = write(key, value, url);
        if (!written) {
            failure = written.error();
            // A note found unreadable now shows as such.
            if (!m_unreadable.contains(url) && !readStoredIfReadable(url))
                cacheEdited(url, std::nullopt);
            continue;
        }
        if (written->changes())
            changes.append(*written);
        Properties properties = m_values.value(url);
        if (value)
            properties.insert(key, *value);
        else
            properties.remove(key);
        cacheEdited(url, properties);
    }
    emit valuesChanged();
    bumpRevision();

    if (failure)
        reportFailure(QStringLiteral("Couldn't set “%1”").arg(key), failure->message);

    if (undo) {
        QPointer<UndoManager> manager(undo);
        undo->registerUndo([this, key, changes, manager] { restore(key, changes, manager.data()); }, this);
        undo->setActionName(QStringLiteral("Set ") + key);
    }
}

void FileProperties::cacheEdited(const QString& url, const std::optional<Properties>& properties)
{
    m_editedAt.insert(url, ++m_editClock);
    if (!properties)
        m_unreadable.insert(url);
    else
        m_unreadable.remove(url);
    if (!properties || properties->isEmpty())
        m_values.remove(url);
    else
        m_values.insert(url, *properties);
}

void FileProperties::restore(const QString& key, const QList<StoredChange>& changes, UndoManager* undo)
{
    // Each file gets its earlier bytes back only while it holds exactly what
    // the edit wrote; a file changed since (by another program, say) is left
    // alone and told. The converse covers the files put back.
    QList<StoredChange> restored;
    std::optional<Error> failure;
    for (const StoredChange& change : changes) {
        const std::expected<void, Error> done = restore(change);
        if (!done) {
            // The window shows what the file holds now.
            failure = done.error();
            cacheEdited(change.path, readStoredIfReadable(change.path));
            continue;
        }
        restored.append(change.reversed());
        cacheEdited(change.path, readStoredIfReadable(change.path));
    }
    emit valuesChanged();
    bumpRevision();
    if (failure)
        reportFailure(QStringLiteral("Couldn't set “%1”").arg(key), failure->message);
    if (undo && !restored.isEmpty()) {
        QPointer<UndoManager> manager(undo);
        undo->registerUndo([this, key, restored, manager] { restore(key, restored, manager.data()); }, this);
    }
}

void FileProperties::rename(const QString& oldKey, const QString& newKey, const QString& folder,
                            const QList<FileItem>& items, UndoManager* undo)
{
    if (sameEditText(oldKey, newKey))
        return;
    // A column of that name is shown already: two columns would name one key.
    // A key that only files hold, or that a hidden column keeps settings for,
    // takes the renamed values (undo gives them back).
    const FolderColumns settings = columns(folder);
    if (listHoldsText(settings.shown, newKey)) {
        reportFailure(QStringLiteral("Couldn't rename “%1”").arg(oldKey),
                      QStringLiteral("A property named “%1” exists already.").arg(newKey));
        return;
    }

    for (const FileItem& item : items) {
        const std::optional<PropertyValue> value = cachedValue(item.url, oldKey);
        if (!value)
            continue;
        set(newKey, value, {item.url}, undo);
        // Where the new key was not written (a note refuses it, the file is
        // read-only), the old key keeps the value.
        if (!cachedValue(item.url, newKey))
            continue;
        set(oldKey, std::nullopt, {item.url}, undo);
    }
    const auto keySettings = [&](const QString& key) {
        KeySettings kept;
        if (settings.types.contains(key))
            kept.type = settings.types.value(key);
        if (settings.options.contains(key))
            kept.options = settings.options.value(key);
        return kept;
    };
    const KeySettings oldSettings = keySettings(oldKey);
    KeySettings carried = keySettings(newKey);
    if (oldSettings.type)
        carried.type = oldSettings.type;
    if (oldSettings.options)
        carried.options = oldSettings.options;
    renameInSettings(folder, oldKey, newKey, KeySettings(), carried, undo);
    if (undo)
        undo->setActionName(QStringLiteral("Rename ") + oldKey);
}

void FileProperties::renameInSettings(const QString& folder, const QString& from, const QString& to,
                                      const KeySettings& fromSettings, const KeySettings& toSettings, UndoManager* undo)
{
    KeySettings hadFrom;
    KeySettings hadTo;
    update(folder, [&](FolderColumns& columns) {
        const auto swap = [&](const QString& key, const KeySettings& wanted, KeySettings& had) {
            if (columns.types.contains(key))
                had.type = columns.types.take(key);
            if (columns.options.contains(key))
                had.options = columns.options.take(key);
            if (wanted.type)
                columns.types.insert(key, *wanted.type);
            if (wanted.options)
                columns.options.insert(key, *wanted.options);
        };
        for (QString& shownKey : columns.shown) {
            if (sameEditText(shownKey, from))
                shownKey = to;
        }
        swap(from, fromSettings, hadFrom);
        swap(to, toSettings, hadTo);
    });
    // The column follows undo and redo back and forth.
    if (undo) {
        QPointer<UndoManager> manager(undo);
        undo->registerUndo([this, folder, from, to, hadFrom, hadTo, manager] {
            renameInSettings(folder, to, from, hadTo, hadFrom, manager.data());
        }, this);
    }
}

void FileProperties::renameOption(const QString& key, const QString& oldOption, const QString& newOption,
                                  const QString& folder, const QList<FileItem>& items, UndoManager* undo)
{
    if (newOption.isEmpty() || sameEditText(oldOption, newOption))
        return;
    const QStringList known = options(key, folder, items);
    for (const FileItem& item : items) {
        const std::optional<PropertyValue> value = cachedValue(item.url, key);
        if (!value)
            continue;
        if (value->isList() && listHoldsText(value->listValue(), oldOption)) {
            QStringList renamed = value->listValue();
            for (QString& entry : renamed) {
                if (sameEditText(entry, oldOption))
                    entry = newOption;
            }
            set(key, PropertyValue::list(renamed), {item.url}, undo);
        } else if (sameEditText(value->textView(), oldOption)) {
            set(key, PropertyValue::text(newOption), {item.url}, undo);
        }
    }
    update(folder, [&](FolderColumns& columns) {
        QStringList list;
        for (const QString& option : known) {
            const QString renamed = sameEditText(option, oldOption) ? newOption : option;
            if (!listHoldsText(list, renamed))
                list.append(renamed);
        }
        columns.options.insert(key, list);
        if (columns.optionColors && columns.optionColors->contains(key)) {
            QHash<QString, qint64>& colors = (*columns.optionColors)[key];
            if (colors.contains(oldOption))
                colors.insert(newOption, colors.take(oldOption));
        }
    });
    if (undo)
        undo->setActionName(QStringLiteral("Rename ") + oldOption);
}

void FileProperties::deleteOption(const QString& key, const QString& option, const QString& folder,
                                  const QList<FileItem>& items, UndoManager* undo)
{
    const QStringList known = options(key, folder, items);
    for (const FileItem& item : items) {
        const std::optional<PropertyValue> value = cachedValue(item.url, key);
        if (!value)
            continue;
        if (value->isList() && listHoldsText(value->listValue(), option)) {
            QStringList rest = value->listValue();
            rest.removeIf([&](const QString& entry) { return sameEditText(entry, option); });
            set(key, rest.isEmpty() ? std::nullopt : std::optional<PropertyValue>(PropertyValue::list(rest)), {item.url}, undo);
        } else if (sameEditText(value->textView(), option)) {
            set(key, std::nullopt, {item.url}, undo);
        }
    }
    update(folder, [&](FolderColumns& columns) {
        QStringList list = known;
        list.removeIf([&](const QString& entry) { return sameEditText(entry, option); });
        columns.options.insert(key, list);
        if (columns.optionColors && columns.optionColors->contains(key))
            (*columns.optionColors)[key].remove(option);
    });
    if (undo)
        undo->setActionName(QStringLiteral("Delete ") + option);
}

void FileProperties::moveOption(const QString& key, const QString& option, const QString& before,
                                const QString& folder, const QList<FileItem>& items)
{
    QStringList list = options(key, folder, items);
    const bool moves = !sameEditText(option, before) && listHoldsText(list, option);
    update(folder, [&](FolderColumns& columns) {
        if (!moves)
            return;
        list.removeIf([&](const QString& entry) { return sameEditText(entry, option); });
        qsizetype at = list.size();
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (sameEditText(list.at(i), before)) {
                at = i;
                break;
            }
        }
        list.insert(at, option);
        columns.options.insert(key, list);
    });
}

void FileProperties::setColor(qint64 color, const QString& option, const QString& key, const QString& folder)
{
    update(folder, [&](FolderColumns& columns) {
        if (!columns.optionColors)
            columns.optionColors.emplace();
        (*columns.optionColors)[key].insert(option, color);
    });
}

QList<FileItem> FileProperties::filtered(const QList<FileItem>& items, const QString& folder) const
{
    const FolderColumns settings = columns(folder);
    if (!settings.filters || settings.filters->isEmpty())
        return items;
    QHash<QString, PropertyType> types;
    for (const PropertyFilter& filter : *settings.filters) {
        if (!types.contains(filter.key))
            types.insert(filter.key, type(filter.key, folder, items));
    }
    QList<FileItem> passing;
    for (const FileItem& item : items) {
        const bool passes = std::all_of(settings.filters->cbegin(), settings.filters->cend(), [&](const PropertyFilter& filter) {
            return filter.matches(cachedValue(item.url, filter.key), types.value(filter.key));
        });
        if (passes)
            passing.append(item);
    }
    return passing;
}
