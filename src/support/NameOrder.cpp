#include "support/NameOrder.h"

#include <QCollator>
#include <QLocale>

#include <unicode/ucol.h>

#include <array>

namespace NameOrder {

namespace {

// The locale names are ordered in. The C locale collates by code point; names
// then take the root order.
QLocale orderLocale()
{
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QCollator& collator()
{
    thread_local QCollator collator = [] {
        QCollator c(orderLocale());
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(true);
        c.setIgnorePunctuation(false);
        return c;
    }();
    return collator;
}

// ICU's collator set up as `collator()` sets up its own (Qt's collation is
// ICU's): normalization on, case ignored (the secondary strength: accents
// count, case does not), digits by value, punctuation counted. Its keys are
// the bytes of `sortKey`'s, made without a key object each. Null when ICU
// cannot open one; every key is then empty, as `sortKey`'s are.
UCollator* icuCollator()
{
    struct Owned {
        UCollator* collator = nullptr;
        ~Owned()
        {
            if (collator)
                ucol_close(collator);
        }
    };
    thread_local Owned owned = [] {
        Owned made;
        QByteArray name = orderLocale().bcp47Name().toLatin1();
        name.replace('-', '_');
        UErrorCode status = U_ZERO_ERROR;
        made.collator = ucol_open(name.constData(), &status);
        if (U_FAILURE(status)) {
            made.collator = nullptr;
            return made;
        }
        const std::pair<UColAttribute, UColAttributeValue> settings[] = {
            {UCOL_NORMALIZATION_MODE, UCOL_ON},
            {UCOL_STRENGTH, UCOL_SECONDARY},
            {UCOL_NUMERIC_COLLATION, UCOL_ON},
            {UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE},
        };
        for (const auto& [attribute, value] : settings) {
            status = U_ZERO_ERROR;
            ucol_setAttribute(made.collator, attribute, value, &status);
        }
        return made;
    }();
    return owned.collator;
}

// Keys' memory is taken in pieces of this size (a longer key gets its own).
constexpr size_t keyPieceSize = 64 * 1024;

} // namespace

int compare(const QString& a, const QString& b)
{
    return collator().compare(a, b);
}

QCollatorSortKey sortKey(const QString& name)
{
    return collator().sortKey(name);
}

char* KeyBlock::take(size_t size)
{
    if (size > m_left) {
        const size_t pieceSize = std::max(size, keyPieceSize);
        m_pieces.push_back(std::make_unique_for_overwrite<char[]>(pieceSize));
        m_free = m_pieces.back().get();
        m_left = pieceSize;
    }
    char* taken = m_free;
    m_free += size;
    m_left -= size;
    return taken;
}

const char* KeyBlock::key(QStringView name)
{
    UCollator* icu = icuCollator();
    if (!icu)
        return "";
    std::array<uint8_t, 256> onStack;
    std::vector<uint8_t> onHeap;
    uint8_t* bytes = onStack.data();
    const auto* text = reinterpret_cast<const UChar*>(name.utf16());
    const auto length = int32_t(name.size());
    // The size includes the key's closing zero byte.
    int32_t size = ucol_getSortKey(icu, text, length, bytes, int32_t(onStack.size()));
    if (size > int32_t(onStack.size())) {
        onHeap.resize(size_t(size));
        bytes = onHeap.data();
        size = ucol_getSortKey(icu, text, length, bytes, size);
    }
    if (size <= 0)
        return "";
    char* kept = take(size_t(size));
    std::memcpy(kept, bytes, size_t(size));
    return kept;
}

PackedKey packed(const char* key, size_t skip)
{
    PackedKey result;
    const char* bytes = key + skip;
    size_t i = 0;
    for (; i < 8 && bytes[i]; ++i)
        result.prefix = (result.prefix << 8) | uchar(bytes[i]);
    if (i == 0)
        result.prefix = 0;
    else if (i < 8)
        result.prefix <<= 8 * (8 - i); // the key ends within the prefix
    else
        result.rest = bytes + 8;
    return result;
}

size_t sharedLength(const char* a, const char* b, size_t limit)
{
    size_t i = 0;
    while (i < limit && a[i] && a[i] == b[i])
        ++i;
    return i;
}

} // namespace NameOrder
