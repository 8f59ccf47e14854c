#include "services/notes/NoteTasks.h"

#include "platform/files/FileRewriter.h"
#include "services/notes/TaskDates.h"

#include <QRegularExpression>
#include <QStringDecoder>

std::expected<std::optional<QString>, Error> NoteParser::toggleTask(const QString& notePath, int line, QDate today,
                                                                    std::optional<QString> expectedText)
{
    const auto bytes = FileRewriter::read(notePath);
    if (!bytes)
        return std::unexpected(bytes.error());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return std::unexpected(Error{QStringLiteral("The note isn’t UTF-8 text."), 0});
    QStringList lines = text.split(u'\n');
    const qsizetype index = qsizetype(line) - 1;
    if (index < 0 || index >= lines.size())
        return std::optional<QString>();
    if (expectedText) {
        // The line must still hold the task that was listed.
        const QString current = lines[index].endsWith(u'\r') ? lines[index].chopped(1) : lines[index];
        const QRegularExpressionMatch task = taskPattern().match(current);
        if (!task.hasMatch() || task.captured(2) != *expectedText)
            return std::optional<QString>();
    }
    const std::optional<QStringList> replacement = TaskDates::toggle(lines[index], today);
    if (!replacement)
        return std::optional<QString>();
    lines.removeAt(index);
    for (qsizetype i = 0; i < replacement->size(); ++i)
        lines.insert(index + i, replacement->at(i));
    const QString written = lines.join(u'\n');
    // Another program may have written the note since it was read.
    const auto again = FileRewriter::read(notePath);
    if (!again)
        return std::unexpected(again.error());
    if (*again != *bytes)
        return std::optional<QString>();
    // The decoder leaves a byte-order mark out of the text; the note keeps it.
    const QByteArray byteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");
    const QByteArray writtenBytes = bytes->startsWith(byteOrderMark) ? byteOrderMark + written.toUtf8() : written.toUtf8();
    if (const auto saved = FileRewriter::replaceContents(notePath, writtenBytes); !saved)
        return std::unexpected(saved.error());
    return std::optional<QString>(written);
}
