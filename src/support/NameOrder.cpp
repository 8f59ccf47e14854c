#include "support/NameOrder.h"

#include <QCollator>
#include <QLocale>

namespace NameOrder {

namespace {

QCollator& collator()
{
    thread_local QCollator collator = [] {
        // The C locale collates by code point; names then take the root order.
        QLocale locale = QLocale::system();
        if (locale.language() == QLocale::C)
            locale = QLocale(QLocale::English, QLocale::UnitedStates);
        QCollator c(locale);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(true);
        c.setIgnorePunctuation(false);
        return c;
    }();
    return collator;
}

} // namespace

int compare(const QString& a, const QString& b)
{
    return collator().compare(a, b);
}

QCollatorSortKey sortKey(const QString& name)
{
    return collator().sortKey(name);
}

} // namespace NameOrder
