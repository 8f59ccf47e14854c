// libFuzzer target: the highlighter's scanner for every language. The first
// byte picks the language; the rest is read as UTF-16 code units, so lone
// surrogates occur too.
#include "services/preview/SyntaxHighlighter.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const QStringList names = [] {
        QStringList all = SyntaxHighlighter::languages().keys();
        all.sort();
        return all;
    }();
    const SyntaxHighlighter::Language language = SyntaxHighlighter::languages().value(names[data[0] % names.size()]);
    QString text;
    for (size_t i = 1; i + 1 < size; i += 2)
        text.append(QChar(char16_t(data[i] | (data[i + 1] << 8))));

    // Tokens are at least one unit long, in order, disjoint and inside the text.
    qsizetype end = 0;
    for (const SyntaxHighlighter::Token& token : SyntaxHighlighter::tokens(text, language)) {
        if (token.range.length < 1 || token.range.location < end || token.range.end() > text.size())
            abort();
        end = token.range.end();
    }
    return 0;
}
