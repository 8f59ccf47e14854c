/*
 * Keeps a cached copy of four declared settings, answers from that cache and writes changes
 * through to the user defaults. The constructor loads the cache and then registers observers; from
 * then on setters and observers alike pass the field and its signal to assignAndNotify. Each
 * setter updates the field first and stores second. mode() decides a folder's view from the cache
 * alone and takes the media verdict as an argument, which isMostlyMedia() can supply.
 */
#include "model/ViewPreferences.h"

#include "platform/settings/UserDefaults.h"
#include "support/ObservedField.h"
#include "support/Paths.h"

#include <QJsonObject>

namespace {

constexpr int mediaMinimumFiles = 3;
constexpr double mediaShare = 0.6;

SettingCodec<QHash<QString, ViewMode>> folderModesCodec()
{
    return {[](const QJsonValue& value) -> std::optional<QHash<QString, ViewMode>> {
                const std::optional<QJsonObject> stored = UserDefaults::dictionaryFrom(value);
                // Having no dictionary is a failed decode; an empty dictionary is not, and gives
                // an empty hash.
                if (!stored)
                    return std::nullopt;
                QHash<QString, ViewMode> modes;
                for (auto it = stored->begin(); it != stored->end(); ++it) {
                    if (!it.value().isString())
                        return std::nullopt;
                    if (const auto mode = ViewModes::fromRawValue(it.value().toString()))
                        modes.insert(it.key(), *mode);
                }
                return modes;
            },
            [](const QHash<QString, ViewMode>& modes) {
                QJsonObject stored;
                for (auto it = modes.cbegin(); it != modes.cend(); ++it)
                    stored.insert(it.key(), ViewModes::rawValue(it.value()));
                return QJsonValue(stored);
            }};
}

} // namespace

ViewPreferences::Stored& ViewPreferences::stored()
{
    // Never deleted, so the addresses handed out by settings() stay valid even while other statics
    // are destroyed at exit.
    static Stored* const declared = new Stored{
        .defaultMode{QStringLiteral("defaultViewMode"), ViewMode::list, SettingCodecs::rawValues(ViewModes::rawValues),
                     QStringLiteral("viewMode")},
        .gridForMedia{QStringLiteral("gridForMedia"), true},
        .folderModes{QStringLiteral("folderViewModes"), {}, folderModesCodec()},
        .vimKeys{QStringLiteral("vimKeys"), false},
    }; // kept for the life of the process
    return *declared;
}

QList<SettingBase*> ViewPreferences::settings()
{
    Stored& s = stored();
    return {&s.defaultMode, &s.gridForMedia, &s.folderModes, &s.vimKeys};
}

ViewPreferences& ViewPreferences::shared()
{
    static ViewPreferences* const instance = new ViewPreferences(UserDefaults::shared());
    return *instance;
}

ViewPreferences::ViewPreferences(UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    Stored& s = stored();
    // Plain assignments, made before the observers exist, so loading the first values emits no
    // signal.
    m_defaultMode = s.defaultMode.value(defaults);
    m_gridForMedia = s.gridForMedia.value(defaults);
    m_folderModes = s.folderModes.value(defaults);
    m_vimKeys = s.vimKeys.value(defaults);

    // The handlers refresh the cache and store nothing, so a change that came from the defaults is
    // not written back to them.
    s.defaultMode.onChanged(this, defaults, [this](ViewMode mode) {
        assignAndNotify(m_defaultMode, mode, this, &ViewPreferences::defaultModeChanged);
    });
    s.gridForMedia.onChanged(this, defaults, [this](bool on) {
        assignAndNotify(m_gridForMedia, on, this, &ViewPreferences::gridForMediaChanged);
    });
    s.folderModes.onChanged(this, defaults, [this](const QHash<QString, ViewMode>& modes) {
        assignAndNotify(m_folderModes, modes, this, &ViewPreferences::folderModesChanged);
    });
    s.vimKeys.onChanged(this, defaults, [this](bool on) {
        assignAndNotify(m_vimKeys, on, this, &ViewPreferences::vimKeysChanged);
    });
}

QString ViewPreferences::folderKey(const QString& url)
{
    return Paths::normalized(url);
}

void ViewPreferences::setVimKeys(bool on)
{
    assignAndNotify(m_vimKeys, on, this, &ViewPreferences::vimKeysChanged);
    stored().vimKeys.set(on, m_defaults);
}

void ViewPreferences::setDefault(ViewMode mode)
{
    assignAndNotify(m_defaultMode, mode, this, &ViewPreferences::defaultModeChanged);
    stored().defaultMode.set(mode, m_defaults);
}

void ViewPreferences::setGridForMedia(bool on)
{
    assignAndNotify(m_gridForMedia, on, this, &ViewPreferences::gridForMediaChanged);
    stored().gridForMedia.set(on, m_defaults);
}

void ViewPreferences::remember(ViewMode mode, const QString& url)
{
    // The copy leaves the field untouched until the complete new hash is ready; insert replaces an
    // older mode of the same folder.
    QHash<QString, ViewMode> modes = m_folderModes;
    modes.insert(folderKey(url), mode);
    assignAndNotify(m_folderModes, modes, this, &ViewPreferences::folderModesChanged);
    // Reads the field, so it has to follow the assignment above; the other way round, the old
    // modes would be stored.
    stored().folderModes.set(m_folderModes, m_defaults);
}

ViewMode ViewPreferences::mode(const QString& url, bool isMostlyMedia) const
{
    // Looked up under the same normalised key that remember() inserts with. A hit ends the search,
    // so a picture folder remembered as a list stays a list.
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
    // Also answers for an empty list and for one holding only folders, where the share test below
    // would compare 0 >= 0 and say true.
    if (files < mediaMinimumFiles)
        return false;
    // Of 3 files 2 must be media, since 0.6 × 3 is 1.8; of 10 files, 6.
    return double(media) >= mediaShare * double(files);
}

void ViewPreferences::forgetFolderModes()
{
    assignAndNotify(m_folderModes, {}, this, &ViewPreferences::folderModesChanged);
    stored().folderModes.set(m_folderModes, m_defaults);
}
