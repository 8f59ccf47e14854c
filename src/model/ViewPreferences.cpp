#include "model/ViewPreferences.h"

#include "platform/UserDefaults.h"
#include "support/Paths.h"

#include <QJsonObject>

namespace {

const QString defaultViewModeKey = QStringLiteral("defaultViewMode");
const QString legacyViewModeKey = QStringLiteral("viewMode");
const QString gridForMediaKey = QStringLiteral("gridForMedia");
const QString folderViewModesKey = QStringLiteral("folderViewModes");
const QString vimKeysKey = QStringLiteral("vimKeys");

constexpr int mediaMinimumFiles = 3;
constexpr double mediaShare = 0.6;

} // namespace

ViewPreferences& ViewPreferences::shared()
{
    static ViewPreferences* const instance = new ViewPreferences(UserDefaults::shared());
    return *instance;
}

ViewPreferences::ViewPreferences(UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    m_vimKeys = defaults.boolean(vimKeysKey).value_or(false);

    const QString modeText = defaults.string(defaultViewModeKey)
                                 .or_else([&] { return defaults.string(legacyViewModeKey); })
                                 .value_or(QString());
    m_defaultMode = ViewMode::fromRawValue(modeText).value_or(ViewMode::list);

    m_gridForMedia = defaults.boolean(gridForMediaKey).value_or(true);

    // One value that is not a string makes the whole dictionary count as absent;
    // strings that name no mode are dropped one by one.
    if (const auto stored = defaults.dictionary(folderViewModesKey)) {
        bool allStrings = true;
        for (auto it = stored->begin(); it != stored->end() && allStrings; ++it)
            allStrings = it.value().isString();
        if (allStrings) {
            for (auto it = stored->begin(); it != stored->end(); ++it) {
                if (const auto mode = ViewMode::fromRawValue(it.value().toString()))
                    m_folderModes.insert(it.key(), *mode);
            }
        }
    }
}

QString ViewPreferences::folderKey(const QString& url)
{
    return Paths::normalized(url);
}

void ViewPreferences::setVimKeys(bool on)
{
    const bool changed = m_vimKeys != on;
    m_vimKeys = on;
    m_defaults.set(vimKeysKey, on);
    if (changed)
        emit vimKeysChanged();
}

void ViewPreferences::setDefault(ViewMode mode)
{
    const bool changed = m_defaultMode != mode;
    m_defaultMode = mode;
    if (changed)
        emit defaultModeChanged();
    m_defaults.set(defaultViewModeKey, mode.rawValue());
}

void ViewPreferences::setGridForMedia(bool on)
{
    const bool changed = m_gridForMedia != on;
    m_gridForMedia = on;
    if (changed)
        emit gridForMediaChanged();
    m_defaults.set(gridForMediaKey, on);
}

void ViewPreferences::remember(ViewMode mode, const QString& url)
{
    const QString key = folderKey(url);
    const auto it = m_folderModes.constFind(key);
    const bool changed = it == m_folderModes.cend() || *it != mode;
    m_folderModes.insert(key, mode);
    if (changed)
        emit folderModesChanged();
    save();
}

ViewMode ViewPreferences::mode(const QString& url, bool isMostlyMedia) const
{
    const auto it = m_folderModes.constFind(folderKey(url));
    if (it != m_folderModes.cend())
        return *it;
    if (isMostlyMedia && m_gridForMedia)
        return ViewMode::grid;
    return m_defaultMode;
}

bool ViewPreferences::isMostlyMedia(const QList<FileItem>& items)
{
    int files = 0;
    int media = 0;
    for (const FileItem& item : items) {
        if (item.isFolder)
            continue;
        ++files;
        if (item.category == FileCategory::image || item.category == FileCategory::video)
            ++media;
    }
    if (files < mediaMinimumFiles)
        return false;
    return double(media) >= mediaShare * double(files);
}

void ViewPreferences::forgetFolderModes()
{
    const bool changed = !m_folderModes.isEmpty();
    m_folderModes.clear();
    if (changed)
        emit folderModesChanged();
    save();
}

void ViewPreferences::save()
{
    QJsonObject stored;
    for (auto it = m_folderModes.cbegin(); it != m_folderModes.cend(); ++it)
        stored.insert(it.key(), it.value().rawValue());
    m_defaults.set(folderViewModesKey, stored);
}
