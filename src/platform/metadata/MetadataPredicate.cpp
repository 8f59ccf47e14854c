/*
 * Builds predicate trees and renders them as text. Each factory fills only the fields its type
 * uses: a comparison has key, operator, value and options and no subpredicates, the other three
 * have subpredicates and leave the rest at the defaults. description() walks the tree recursively,
 * with operatorText() and valueText() supplying the pieces of a comparison.
 */
#include "platform/metadata/MetadataPredicate.h"

#include <QStringList>

MetadataPredicate MetadataPredicate::comparison(const QString& key, Operator op, Value value, int options)
{
    MetadataPredicate predicate;
    predicate.m_type = Type::comparison;
    predicate.m_key = key;
    predicate.m_operator = op;
    predicate.m_value = std::move(value);
    predicate.m_options = options;
    return predicate;
}

MetadataPredicate MetadataPredicate::andPredicate(QList<MetadataPredicate> subpredicates)
{
    MetadataPredicate predicate;
    predicate.m_type = Type::andPredicate;
    predicate.m_subpredicates = std::move(subpredicates);
    return predicate;
}

MetadataPredicate MetadataPredicate::orPredicate(QList<MetadataPredicate> subpredicates)
{
    MetadataPredicate predicate;
    predicate.m_type = Type::orPredicate;
    predicate.m_subpredicates = std::move(subpredicates);
    return predicate;
}

MetadataPredicate MetadataPredicate::notPredicate(MetadataPredicate subpredicate)
{
    MetadataPredicate predicate;
    predicate.m_type = Type::notPredicate;
    predicate.m_subpredicates = {std::move(subpredicate)};
    return predicate;
}

namespace {

// There is no default branch, so a compiler that warns about unhandled enumerators can point here
// when an operator is added; a value outside the enum gives an empty string.
QString operatorText(MetadataPredicate::Operator op)
{
    using Op = MetadataPredicate::Operator;
    switch (op) {
    case Op::like: return QStringLiteral("LIKE");
    case Op::equal: return QStringLiteral("==");
    case Op::notEqual: return QStringLiteral("!=");
    case Op::less: return QStringLiteral("<");
    case Op::lessOrEqual: return QStringLiteral("<=");
    case Op::greater: return QStringLiteral(">");
    case Op::greaterOrEqual: return QStringLiteral(">=");
    }
    return {};
}

QString valueText(const MetadataPredicate::Value& value)
{
    if (const auto* text = std::get_if<QString>(&value)) {
        QString escaped = *text;
        // Backslashes are doubled first; done after the quotes, this would also double the
        // backslashes put before them. a"b\c becomes a\"b\\c.
        escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        return u'"' + escaped + u'"';
    }
    if (const auto* date = std::get_if<QDateTime>(&value))
        return QStringLiteral("CAST(\"%1\", \"NSDate\")").arg(date->toUTC().toString(Qt::ISODateWithMs));
    // qint64 is the only alternative left here; a new one in Value needs its own branch, or
    // std::get throws.
    return QString::number(std::get<qint64>(value));
}

} // namespace

QString MetadataPredicate::description() const
{
    switch (m_type) {
    case Type::comparison: {
        QString options;
        if (m_options & caseInsensitive)
            options += u'c';
        if (m_options & diacriticInsensitive)
            options += u'd';
        QString op = operatorText(m_operator);
        if (!options.isEmpty())
            op += u'[' + options + u']';
        return m_key + u' ' + op + u' ' + valueText(m_value);
    }
    case Type::notPredicate:
        return QStringLiteral("NOT ") + m_subpredicates.value(0).description();
    case Type::andPredicate:
    case Type::orPredicate: {
        QStringList parts;
        // A nested AND, OR or NOT gets parentheses and a comparison stays bare, as in (x AND y) OR
        // z. An empty list gives an empty string.
        for (const auto& sub : m_subpredicates)
            parts << (sub.type() == Type::comparison ? sub.description() : u'(' + sub.description() + u')');
        return parts.join(m_type == Type::andPredicate ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
    }
    }
    return {};
}
