#include "services/properties/FileProperties.h"

#include "services/fileops/OperationOrder.h"

#include "support/UndoManager.h"
#include "support/concurrency/ThreadPools.h"

#include <QCoroFuture>
#include <QPointer>
#include <QtConcurrent>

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

// Runs `work` on "File system waits" once the items' earlier edits and file
// operations have answered: a file on a share that stops answering holds up
// only its own edits, and edits of one file reach it in the order asked.
template <typename T>
QCoro::Task<T> inTurn(QList<QString> items, std::function<T()> work)
{
    OperationOrder::Claim claim;
    claim.items = items;
    auto taking = OperationOrder::shared().take(claim);
    const OperationOrder::Turn turn = co_await taking;
    QFuture<T> working = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits), work);
    T answer = co_await working;
    co_return answer;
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

void FileProperties::writeOnPool(const QList<Write>& writes, std::function<void(const QList<Written>&)> then)
{
    QList<QString> items;
    for (const Write& each : writes)
        if (!items.contains(each.url))
            items.append(each.url);
    m_writes.follow(inTurn<QList<Written>>(items, [writes] {
        QList<Written> answers;
        answers.reserve(writes.size());
        for (const Write& each : writes) {
            Written answer;
            const bool previousWritten = !answers.isEmpty() && answers.last().written && *answers.last().written;
            if (!each.onlyAfterWritten || previousWritten) {
                answer.written = write(each.key, each.value, each.url);
                if (!*answer.written)
                    answer.reread = readStoredIfReadable(each.url);
            }
            answers.append(std::move(answer));
        }
        return answers;
    }), std::move(then));
}

QHash<int, QList<FileProperties::StoredChange>> FileProperties::take(const QList<Write>& writes, const QList<Written>& answers)
{
    QHash<int, QList<StoredChange>> changes;
    QList<std::pair<int, Error>> failures;
    for (qsizetype i = 0; i < writes.size() && i < answers.size(); ++i) {
        const Write& each = writes[i];
        const Written& answer = answers[i];
        if (!answer.written)
            continue;
        if (!*answer.written) {
            if (!failures.isEmpty() && failures.last().first == each.call)
                failures.last().second = answer.written->error();
            else
                failures.append({each.call, answer.written->error()});
            // A note found unreadable now shows as such.
            if (!m_unreadable.contains(each.url) && !answer.reread)
                cacheEdited(each.url, std::nullopt);
            continue;
        }
        if ((*answer.written)->changes())
            changes[each.call].append(**answer.written);
        Properties properties = m_values.value(each.url);
        if (each.value)
            properties.insert(each.key, *each.value);
        else
            properties.remove(each.key);
        cacheEdited(each.url, properties);
    }
    emit valuesChanged();
    bumpRevision();
    for (const std::pair<int, Error>& failure : failures) {
        const int call = failure.first;
        const auto first = std::find_if(writes.cbegin(), writes.cend(), [call](const Write& each) { return each.call == call; });
        reportFailure(QStringLiteral("Couldn't set “%1”").arg(first->key), failure.second.message);
    }
    return changes;
}

void FileProperties::registerRestores(const QList<QString>& keys, const QHash<int, QList<StoredChange>>& changes,
                                      UndoManager* undo, bool evenUnchanged)
{
    if (!undo)
        return;
    QPointer<UndoManager> manager(undo);
    for (qsizetype call = 0; call < keys.size(); ++call) {
        const QList<StoredChange> made = changes.value(int(call));
        if (made.isEmpty() && !evenUnchanged)
            continue;
        undo->registerUndo([this, key = keys[call], made, manager] { restore(key, made, manager.data()); }, this);
    }
}

void FileProperties::set(const QString& key, const std::optional<PropertyValue>& value, const QStringList& urls,
                         UndoManager* undo, const std::function<void()>& answered)
{
    // Undo puts each file's bytes back, never a value rewritten from what was read.
    QList<Write> writes;
    for (const QString& url : urls)
        writes.append({url, key, value});
    auto expected = std::make_shared<UndoManager::Expected>(undo ? undo->expectStep(QStringLiteral("Set ") + key)
                                                                 : UndoManager::Expected());
    QPointer<UndoManager> manager(undo);
    writeOnPool(writes, [this, writes, key, manager, expected, answered](const QList<Written>& answers) {
        const QHash<int, QList<StoredChange>> changes = take(writes, answers);
        expected->land([this, key, changes, manager] {
            if (!manager)
                return;
            registerRestores({key}, changes, manager.data(), true);
            manager->setActionName(QStringLiteral("Set ") + key);
        });
        if (answered)
            answered();
    });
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
    // alone and told. The converse covers the files put back. Called by an
    // undo or a redo, whose opposite step lands when the files answer.
    auto expected = std::make_shared<UndoManager::Expected>(undo ? undo->expectStep(QStringLiteral("Set ") + key)
                                                                 : UndoManager::Expected());
    QPointer<UndoManager> manager(undo);
    using Answer = QList<std::pair<std::expected<void, Error>, std::optional<Properties>>>;
    QList<QString> items;
    for (const StoredChange& change : changes)
        if (!items.contains(change.path))
            items.append(change.path);
    m_writes.follow(inTurn<Answer>(items, [changes] {
        Answer answers;
        for (const StoredChange& change : changes) {
            std::expected<void, Error> done = restore(change);
            answers.append({std::move(done), readStoredIfReadable(change.path)});
        }
        return answers;
    }), [this, key, changes, manager, expected](const Answer& answers) {
        QList<StoredChange> restored;
        std::optional<Error> failure;
        for (qsizetype i = 0; i < changes.size() && i < answers.size(); ++i) {
            const StoredChange& change = changes[i];
            // The window shows what the file holds now.
            cacheEdited(change.path, answers[i].second);
            if (!answers[i].first)
                failure = answers[i].first.error();
            else
                restored.append(change.reversed());
        }
        emit valuesChanged();
        bumpRevision();
        if (failure)
            reportFailure(QStringLiteral("Couldn't set “%1”").arg(key), failure->message);
        if (!manager || restored.isEmpty()) {
            expected->withdraw();
            return;
        }
        expected->land([this, key, restored, manager] {
            if (manager)
                manager->registerUndo([this, key, restored, manager] { restore(key, restored, manager.data()); }, this);
        });
    });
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

    // Where the new key is not written (a note refuses it, the file is
    // read-only), the old key keeps the value.
    QList<Write> writes;
    QList<QString> keys;
    for (const FileItem& item : items) {
        const std::optional<PropertyValue> value = cachedValue(item.url, oldKey);
        if (!value)
            continue;
        writes.append({item.url, newKey, value, int(keys.size())});
        keys.append(newKey);
        writes.append({item.url, oldKey, std::nullopt, int(keys.size()), true});
        keys.append(oldKey);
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
    const std::function<void()> settingsUndo = renameInSettings(folder, oldKey, newKey, KeySettings(), carried, undo);
    const QString name = QStringLiteral("Rename ") + oldKey;
    auto expected = std::make_shared<UndoManager::Expected>(undo ? undo->expectStep(name) : UndoManager::Expected());
    QPointer<UndoManager> manager(undo);
    writeOnPool(writes, [this, writes, keys, manager, expected, settingsUndo, name](const QList<Written>& answers) {
        const QHash<int, QList<StoredChange>> changes = take(writes, answers);
        expected->land([this, keys, changes, manager, settingsUndo, name] {
            if (!manager)
                return;
            registerRestores(keys, changes, manager.data(), false);
            settingsUndo();
            manager->setActionName(name);
        });
    });
}

std::function<void()> FileProperties::renameInSettings(const QString& folder, const QString& from, const QString& to,
                                                       const KeySettings& fromSettings, const KeySettings& toSettings,
                                                       UndoManager* undo)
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
    // The column follows undo and redo back and forth; its converse joins
    // the opposite step the files' writes land in.
    QPointer<UndoManager> manager(undo);
    return [this, folder, from, to, hadFrom, hadTo, manager] {
        if (!manager)
            return;
        manager->registerUndo([this, folder, from, to, hadFrom, hadTo, manager] {
            const std::function<void()> converse = renameInSettings(folder, to, from, hadTo, hadFrom, manager.data());
            if (manager)
                manager->expectStep(QString()).land(converse);
        }, this);
    };
}

void FileProperties::renameOption(const QString& key, const QString& oldOption, const QString& newOption,
                                  const QString& folder, const QList<FileItem>& items, UndoManager* undo)
{
    if (newOption.isEmpty() || sameEditText(oldOption, newOption))
        return;
    const QStringList known = options(key, folder, items);
    QList<Write> writes;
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
            writes.append({item.url, key, PropertyValue::list(renamed), int(writes.size())});
        } else if (sameEditText(value->textView(), oldOption)) {
            writes.append({item.url, key, PropertyValue::text(newOption), int(writes.size())});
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
    editOptionValues(key, writes, undo, QStringLiteral("Rename ") + oldOption);
}

void FileProperties::deleteOption(const QString& key, const QString& option, const QString& folder,
                                  const QList<FileItem>& items, UndoManager* undo)
{
    const QStringList known = options(key, folder, items);
    QList<Write> writes;
    for (const FileItem& item : items) {
        const std::optional<PropertyValue> value = cachedValue(item.url, key);
        if (!value)
            continue;
        if (value->isList() && listHoldsText(value->listValue(), option)) {
            QStringList rest = value->listValue();
            rest.removeIf([&](const QString& entry) { return sameEditText(entry, option); });
            writes.append({item.url, key,
                           rest.isEmpty() ? std::nullopt : std::optional<PropertyValue>(PropertyValue::list(rest)),
                           int(writes.size())});
        } else if (sameEditText(value->textView(), option)) {
            writes.append({item.url, key, std::nullopt, int(writes.size())});
        }
    }
    update(folder, [&](FolderColumns& columns) {
        QStringList list = known;
        list.removeIf([&](const QString& entry) { return sameEditText(entry, option); });
        columns.options.insert(key, list);
        if (columns.optionColors && columns.optionColors->contains(key))
            (*columns.optionColors)[key].remove(option);
    });
    editOptionValues(key, writes, undo, QStringLiteral("Delete ") + option);
}

void FileProperties::editOptionValues(const QString& key, const QList<Write>& writes, UndoManager* undo,
                                      const QString& name)
{
    // Each file's write tells its own failure and undoes on its own, as one step.
    if (!undo) {
        writeOnPool(writes, [this, writes](const QList<Written>& answers) { take(writes, answers); });
        return;
    }
    auto expected = std::make_shared<UndoManager::Expected>(undo->expectStep(name));
    QPointer<UndoManager> manager(undo);
    writeOnPool(writes, [this, writes, key, manager, expected, name](const QList<Written>& answers) {
        const QHash<int, QList<StoredChange>> changes = take(writes, answers);
        expected->land([this, key, writes, changes, manager, name] {
            if (!manager)
                return;
            registerRestores(QList<QString>(writes.size(), key), changes, manager.data(), true);
            manager->setActionName(name);
        });
    });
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
