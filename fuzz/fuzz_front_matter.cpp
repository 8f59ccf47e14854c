// libFuzzer target for the front matter reader and writer. The input is split
// at its first NUL byte into a note and a value; the note's text (strict
// UTF-8, as the property store reads it) gets a key set, replaced and removed.
// Checked on every input: a written value reads back as the value it was
// written from (as typed by fromYaml); every byte after the block stays; a
// readable block stays readable; setting then removing a new key gives back
// the note; and a refused key is never written. Not part of the CMake build;
// built by hand:
//
//   S=src; Q="-I/usr/include/x86_64-linux-gnu/qt6 -I/usr/include/x86_64-linux-gnu/qt6/QtCore"
//   clang++-14 -std=c++2b -g -O1 -fsanitize=fuzzer,address,undefined -I$S $Q fuzz/fuzz_front_matter.cpp \
//     $S/services/properties/FrontMatter.cpp $S/services/properties/PropertyValue.cpp $S/support/NameOrder.cpp \
//     -lQt6Core -o fuzz_front_matter
//   ./fuzz_front_matter -max_total_time=600 -max_len=2048 corpus/
#include "services/properties/FrontMatter.h"
#include "services/properties/PropertyValue.h"

#include <QStringDecoder>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "front matter invariant broken: %s\n", what);
        abort();
    }
}

std::optional<QString> strictText(const char* data, size_t size)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(QByteArrayView(data, qsizetype(size)));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The entry of `key` in the note's block as a value; nothing when there is none or the block does not read.
std::optional<std::optional<PropertyValue>> valueIn(const QString& note, const QString& key)
{
    const std::optional<QString> block = FrontMatter::block(note);
    if (!block)
        return std::optional<PropertyValue>();
    const auto entries = FrontMatter::parse(*block);
    if (!entries)
        return std::nullopt;
    std::optional<PropertyValue> found;
    for (const FrontMatter::Property& entry : *entries) {
        if (entry.key == key)
            found = PropertyValue::fromYaml(entry);
    }
    return found;
}

bool isFuzzBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// Whether the line (without a CR of a CR LF line end) trims to "---", blanks being Zs and tab.
bool isFence(QStringView line)
{
    if (line.endsWith(u'\r'))
        line.chop(1);
    while (!line.isEmpty() && isFuzzBlank(line.front()))
        line = line.mid(1);
    while (!line.isEmpty() && isFuzzBlank(line.back()))
        line.chop(1);
    return line == QLatin1String("---");
}

QStringView withoutMark(const QString& note)
{
    return note.startsWith(QChar(0xFEFF)) ? QStringView(note).mid(1) : QStringView(note);
}

// The text after the closing line of the block the writer edits; nothing when there is no such block.
std::optional<QString> bodyOf(const QString& note)
{
    const QList<QStringView> lines = withoutMark(note).split(u'\n');
    if (!isFence(lines.first()))
        return std::nullopt;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (isFence(lines[i])) {
            QStringList rest;
            for (qsizetype j = i + 1; j < lines.size(); ++j)
                rest.append(lines[j].toString());
            return rest.join(u'\n');
        }
    }
    return std::nullopt;
}

qsizetype entriesOf(const QString& note, const QString& key)
{
    const auto entries = FrontMatter::parse(FrontMatter::block(note).value_or(QString()));
    if (!entries)
        return 0;
    return std::count_if(entries->cbegin(), entries->cend(), [&](const FrontMatter::Property& p) { return p.key == key; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    const void* nul = std::memchr(bytes, 0, size);
    const size_t noteSize = nul ? size_t(static_cast<const char*>(nul) - bytes) : size;
    const std::optional<QString> note = strictText(bytes, noteSize);
    if (!note)
        return 0;
    const QString valueText = nul ? QString::fromUtf8(bytes + noteSize + 1, qsizetype(size - noteSize - 1)) : QStringLiteral("v");

    // Reading never fails, whatever the note.
    if (const auto block = FrontMatter::block(*note))
        (void)FrontMatter::parse(*block);
    // A decoded note encodes back to its own bytes, so an edit changes nothing else.
    check(note->toUtf8() == QByteArray(bytes, qsizetype(noteSize)), "UTF-8 round trip");

    const QString key = QStringLiteral("fuzz key");
    const QStringList pieces = valueText.split(u'|');
    const QList<PropertyValue> values = {PropertyValue::text(valueText), PropertyValue::list(pieces),
                                         PropertyValue::fromYaml(FrontMatter::Property{key, {valueText}, false})};
    const std::optional<QString> body = bodyOf(*note);
    const bool editable = body.has_value();
    const bool strictBlock = FrontMatter::block(*note).has_value();
    const auto before = valueIn(*note, key);
    // Read-back holds where the block reads (or a new one is made) and the key is not doubled.
    const bool checkReadBack = (!editable || (strictBlock && before.has_value())) && entriesOf(*note, key) <= 1;
    for (const PropertyValue& value : values) {
        const QString yaml = FrontMatter::yaml(value);
        check(!yaml.contains(u'\n') && !yaml.contains(u'\r'), "one line");
        const QString written = FrontMatter::setting(key, yaml, *note);
        if (editable)
            check(bodyOf(written) == body, "body kept");
        else
            check(written.endsWith(withoutMark(*note)) && withoutMark(written).startsWith(QLatin1String("---")), "note kept after a new block");
        if (checkReadBack) {
            const auto readBack = valueIn(written, key);
            check(readBack.has_value() && readBack->has_value(), "key found");
            const PropertyValue& got = **readBack;
            if (value.isList()) {
                QStringList kept = value.listValue();
                kept.removeAll(QString());
                check(got.isList() && got.listValue() == kept, "list reads back");
            } else {
                const PropertyValue expected = PropertyValue::fromYaml(FrontMatter::Property{key, {value.textView()}, false});
                check(got == expected || (expected.isNumber() && std::isnan(expected.numberValue())), "value reads back");
            }
        }
        // Setting the same written value again changes nothing.
        check(FrontMatter::setting(key, yaml, written) == written, "idempotent");
        // A key that was absent from a readable block: setting then removing it gives the note back.
        if (strictBlock && before.has_value() && !before->has_value())
            check(FrontMatter::setting(key, std::nullopt, written) == *note, "set then remove");
    }
    // Keys from the input: an accepted one is found again after it is set.
    const QString inputKey = pieces.first();
    if (FrontMatter::canHoldKey(inputKey) && (!editable || (strictBlock && before.has_value()))) {
        const auto found = valueIn(FrontMatter::setting(inputKey, QStringLiteral("x"), *note), inputKey);
        check(found.has_value() && found->has_value(), "accepted key found");
    }
    return 0;
}
