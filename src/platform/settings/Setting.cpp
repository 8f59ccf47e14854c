#include "platform/settings/Setting.h"

SettingBase::SettingBase(QString key, QString legacyKey)
    : m_key(std::move(key))
    , m_legacyKey(std::move(legacyKey))
{
}
