#include "model/ViewPreferences.h"

#include "platform/UserDefaults.h"
#include "support/ObservedField.h"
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
    m_defaultMode = ViewModes::fromRawValue(modeText).value_or(ViewMode::list);

    m_gridForMedia = defaults.boolean(gridForMediaKey).value_or(true);

    // One value that is not a string makes the whole dictionary count as absent;
    // strings that name no mode are dropped one by one.
    if (const auto stored = defaults.dictionary(folderViewModesKey)) {
        bool allStrings = true;
        for (auto it = stored->begin(); it != stored->end() && allStrings; ++it)
            allStrings = it.value().isString();
        if (allStrings) {
            for (auto it = stored->begin(); it != stored->end(); ++it) {
                if (const auto mode = ViewModes::fromRawValue(it.value().toString()))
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
    assignAndNotify(m_vimKeys, on, this, &ViewPreferences::vimKeysChanged);
    m_defaults.set(vimKeysKey, on);
}

void ViewPreferences::setDefault(ViewMode mode)
{
    assignAndNotify(m_defaultMode, mode, this, &ViewPreferences::defaultModeChanged);
    m_defaults.set(defaultViewModeKey, ViewModes::rawValue(mode));
}

void ViewPreferences::setGridForMedia(bool on)
{
    assignAndNotify(m_gridForMedia, on, this, &ViewPreferences::gridForMediaChanged);
    m_defaults.set(gridForMediaKey, on);
}

void ViewPreferences::remember(ViewMode mode, const QString& url)
{
    QHash<QString, ViewMode> modes = m_folderModes;
    modes.insert(folderKey(url), mode);
    assignAndNotify(m_folderModes, modes, this, &ViewPreferences::folderModesChanged);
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
    assignAndNotify(m_folderModes, {}, this, &ViewPreferences::folderModesChanged);
    save();
}

void ViewPreferences::save()
{
    QJsonObject stored;
    for (auto it = m_folderModes.cbegin(); it != m_folderModes.cend(); ++it)
        stored.insert(it.key(), ViewModes::rawValue(it.value()));
    m_defaults.set(folderViewModesKey, stored);
}
