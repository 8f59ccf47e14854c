#include "services/properties/FileProperties.h"

#include "platform/UndoManager.h"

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
    QList<std::pair<QString, std::optional<PropertyValue>>> record;
    std::optional<Error> failure;
    for (const QString& url : urls) {
        // A file whose values were never loaded is asked for its stored value,
        // so that undo gives it back rather than removing the key.
        if (m_values.contains(url)) {
            record.append({url, cachedValue(url, key)});
        } else {
            const Properties stored = readStored(url);
            const auto found = stored.constFind(key);
            record.append({url, found == stored.constEnd() ? std::nullopt : std::optional<PropertyValue>(*found)});
        }

        const std::expected<void, Error> written = write(key, value, url);
        if (!written) {
            failure = written.error();
            continue;
        }
        m_editedAt.insert(url, ++m_editClock);
        Properties properties = m_values.value(url);
        if (value)
            properties.insert(key, *value);
        else
            properties.remove(key);
        if (properties.isEmpty())
            m_values.remove(url);
        else
            m_values.insert(url, properties);
    }
    emit valuesChanged();
    bumpRevision();

    if (failure)
        reportFailure(QStringLiteral("Couldn't set “%1”").arg(key), failure->message);

    if (undo) {
        QPointer<UndoManager> manager(undo);
        undo->registerUndo(
            [this, key, record, manager] {
                for (const auto& [url, previous] : record)
                    set(key, previous, {url}, manager.data());
            },
            this);
        undo->setActionName(QStringLiteral("Set ") + key);
    }
}

void FileProperties::rename(const QString& oldKey, const QString& newKey, const QString& folder,
                            const QList<FileItem>& items, UndoManager* undo)
{
    if (sameEditText(oldKey, newKey))
        return;
    // Renaming onto a property that exists already would overwrite its values.
    const FolderColumns settings = columns(folder);
    const bool taken = listHoldsText(settings.shown, newKey) || settings.types.contains(newKey)
        || settings.options.contains(newKey)
        || std::any_of(items.cbegin(), items.cend(), [&](const FileItem& item) { return cachedValue(item.url, newKey).has_value(); });
    if (taken) {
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
    update(folder, [&](FolderColumns& columns) {
        for (QString& shownKey : columns.shown) {
            if (sameEditText(shownKey, oldKey))
                shownKey = newKey;
        }
        if (columns.types.contains(oldKey))
            columns.types.insert(newKey, columns.types.take(oldKey));
        if (columns.options.contains(oldKey))
            columns.options.insert(newKey, columns.options.take(oldKey));
    });
    if (undo)
        undo->setActionName(QStringLiteral("Rename ") + oldKey);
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
