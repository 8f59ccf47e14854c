#pragma once

#include "services/compare/FolderDiff.h"
#include "support/RawValues.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/CancelFlag.h"

#include <QCoroTask>
#include <QHash>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>

class WindowState;

// The state of a window's compare panel while it is shown: the pair it
// compares (the window's `comparing`), how two pictures are shown, and the
// last loaded comparison of each kind. The pair may change while the panel
// stays (opening a file pair from a folder list, going back to the folders,
// the Compare command): the state stays, and the new pair is compared as
// soon as it is set; until then the kind's field shows what it held last.
// Main thread; the comparisons run off it and a superseded one's result is
// dropped.
class ComparePanel : public QObject {
    Q_OBJECT
public:
    // How two pictures are shown, in the order of the switch and of the S key.
    enum class ImageMode : quint8 { sideBySide, slider, difference };
    static constexpr RawValueTable<ImageMode, 3> imageModes{{
        {ImageMode::sideBySide, u"Side by side"},
        {ImageMode::slider, u"Slider"},
        {ImageMode::difference, u"Difference"},
    }};
    static QString title(ImageMode mode) { return RawValues::rawValue(imageModes, mode); }
    static ImageMode next(ImageMode mode);

    // What the pair is.
    enum class Kind : quint8 { images, text, other, folders };

    // The items walked per side of a folder comparison.
    static constexpr int folderLimit = 50'000;

    explicit ComparePanel(WindowState& window, QObject* parent = nullptr);
    ~ComparePanel() override;

    // The pair shown now (empty while the window compares nothing).
    QString left() const;
    QString right() const;

    ImageMode imageMode() const { return m_imageMode; }
    void setImageMode(ImageMode mode);
    const std::optional<QString>& diff() const { return m_diff; }
    const std::optional<bool>& sameBytes() const { return m_sameBytes; }
    const std::optional<FolderDiff::Result>& folders() const { return m_folders; }
    int revision() const { return m_revision; }

    // The kind of the pair shown, once read: the pair's items are looked up
    // on the pool "File system waits" when it is set (and again with each
    // comparison), and a pair shown before keeps its kind meanwhile. None
    // until the first answer.
    std::optional<Kind> kind() const;
    // The kind of a pair, read from the file system. Any thread.
    static Kind kind(const QString& left, const QString& right);
    // "left  ↔  right".
    QString title() const;
    // The header's verdict for the kind and what is loaded.
    QString verdict() const;
    static QString verdict(Kind kind, const std::optional<QString>& diff, const std::optional<bool>& sameBytes,
                           const std::optional<FolderDiff::Result>& folders);
    // The items walked per side from the next comparison on (tests lower it).
    void setFolderLimit(int limit) { m_folderLimit = limit; }
    // The added and removed lines of a unified diff (its file headers not counted).
    static std::pair<int, int> lineCounts(const QString& diff);

    // Escape, the backdrop and the close button: back to the folder list a
    // file pair was opened from, else closes the panel and hands the
    // keyboard back to the file list.
    void close();
    // The keys of the panel: Escape closes, S cycles the image mode of two
    // pictures. False for a key it leaves to others.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);

    // Synchronises the two compared folders in `mode` after asking; "Nothing
    // to sync" for an empty plan. Refused for a comparison that stopped at
    // its limit (its plan could not be trusted). Returns at once: the plan is
    // made on the pool, and the question (or the toast) follows its answer,
    // while the same pair is shown and no other sync was asked for since.
    void sync(FolderDiff::SyncMode mode);
    // Whether the shown folder comparison can be synchronised: complete and with a difference.
    bool canSync() const;
    // Compares the two files at `path` in both folders; closing them comes back here.
    void openPair(const QString& path);
    // Compares the pair again (after a sync, an undo or a redo).
    void compareAgain();

    // The confirmation of a sync.
    static QString syncTitle(FolderDiff::SyncMode mode, const QString& left, const QString& right);
    static QString syncMessage(const FolderDiff::SyncPlan& plan, const QLocale& locale = QLocale());
    // A folder's name between curly quotes.
    static QString quoted(const QString& folder);

signals:
    // The pair, the image mode or a loaded value changed.
    void changed();
    // A confirmation was answered: the panel takes the keyboard again.
    void focusRequested();

private:
    void follow();
    void load();
    // Starts the comparison of a pair of `kind`.
    void compare(Kind kind, const QString& first, const QString& second, const CancelFlag& cancel);

    QPointer<WindowState> m_window;
    ImageMode m_imageMode = ImageMode::sideBySide;
    std::optional<QString> m_diff;
    std::optional<bool> m_sameBytes;
    std::optional<FolderDiff::Result> m_folders;
    int m_revision = 0;
    int m_folderLimit = folderLimit;
    QString m_loadKey;
    QHash<QString, Kind> m_kinds; // by the pair, "left|right"
    Async::Generation m_loads;
    Async::Generation m_plans; // the sync plans asked for
    CancelFlag m_cancel;
};
