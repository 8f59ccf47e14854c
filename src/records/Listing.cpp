/*
 * Compares two kinds by case first, then only by the payload which that case carries.
 */
#include "records/Listing.h"

bool Listing::Kind::operator==(const Kind& other) const
{
    if (m_case != other.m_case)
        return false;
    switch (m_case) {
    case Case::search: return m_query == other.m_query;
    case Case::tag: return SearchQuery::sameText(m_tagName, other.m_tagName);
    default: return true;
    }
}
