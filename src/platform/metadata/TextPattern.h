#pragma once

#include "platform/metadata/MetadataPredicate.h"

#include <QString>
#include <string>

// One text comparison of a predicate: LIKE with "*" (any run of characters)
// and "?" (any one character) as its only wildcards, every other character
// literal; "==" and "!=" compare whole texts. Case folding ([c]) is Unicode
// case folding, diacritic folding ([d]) drops the combining marks after
// canonical decomposition; without [d] texts compare in NFC. ASCII subjects
// of an ASCII pattern are matched on their bytes, without making a QString.
namespace MetadataQuery {

class TextPattern {
public:
    using Operator = MetadataPredicate::Operator;

    TextPattern() = default;
    // `op` is like, equal or notEqual; `options` MetadataPredicate::Option flags.
    TextPattern(Operator op, const QString& value, int options);

    bool isLike() const { return m_op == Operator::like; }

    // `bytes` as found on disk (UTF-8); `scratch` is reused between calls.
    bool matchBytes(const char* bytes, size_t length, std::string& scratch) const;

    bool matchText(const QString& text) const;

private:
    // `text` folded as the options say.
    static QString fold(const QString& text, int options);
    bool applyNegation(bool matched) const { return m_op == Operator::notEqual ? !matched : matched; }
    bool matchAsciiFolded(const char* subject, size_t length) const;

    Operator m_op = Operator::equal;
    int m_options = 0;
    QString m_folded;
    bool m_matchAll = false;
    bool m_containsOnly = false;
    QString m_literal;
    bool m_asciiPattern = false;
    std::string m_ascii;
    std::string m_asciiLiteral;
};

} // namespace MetadataQuery
