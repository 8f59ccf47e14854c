#pragma once

#include "services/info/FolderSize.h"
#include "services/info/InfoFacts.h"
#include "support/concurrency/TaskOwner.h"
#include "views/panels/PanelCard.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

class GhostButton;
class InfoFactRow;
class InfoText;
struct PanelRequest;
class QLabel;
class WindowFocus;
class WindowState;

// The Get Info panel over a window's content: a dimmed layer with a 460-wide
// card in its centre: a header (picture, name, kind, close button) and the
// rows Size, Where, Tags, Points to, Created, Modified, Last opened,
// Permissions and SHA-256 (all but Size only for a single item). Shows the
// list it was made with; the item's facts are read at once, the sizes are
// measured while it shows, the checksum only on request. It claims the
// window's keyboard focus as `FocusTarget::customize` shortly after it is
// made; Escape, the close button and a click on the dimmed layer close it.
class InfoPanel : public PanelCard {
    Q_OBJECT
public:
    using Details = InfoFacts::Details;

    static constexpr int cardWidth = 460;
    static constexpr qreal cardRadius = 14;
    static constexpr qreal dimOpacity = 0.22;
    static constexpr int labelWidth = 92;
    static constexpr int focusClaimDelayMs = 50;

    InfoPanel(WindowState& window, QStringList urls, WindowFocus& focus, QWidget* parent = nullptr);
    // Its row's view in the panel catalog (the factory the program installs).
    static QWidget* create(WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent);
    ~InfoPanel() override;

    const QStringList& urls() const { return m_urls; }
    bool isSingle() const { return m_urls.size() == 1; }

    // View state of this showing.
    const std::optional<FolderSize::Result>& size() const { return m_size; }
    const std::optional<Details>& details() const { return m_details; }
    const std::optional<QString>& checksum() const { return m_checksum; }
    bool isHashing() const { return m_isHashing; }
    // Whether the items' facts (kind, dates, permissions, link) have been read.
    bool hasFacts() const { return m_hasFacts; }

    // The "Size" row's text.
    QString sizeText() const;

    // Clears the window's `infoFor` (when set) and asks for keyboard focus
    // back on the file list.
    void close();
    // Starts the checksum (the Calculate SHA-256 button).
    void calculateChecksum();

    // The labels of the rows shown, in order; the full value of one ("" when
    // not shown) and the title of its visible accessory button ("" for none).
    QStringList rowLabels() const;
    QString rowValue(const QString& label) const;
    QString accessoryTitle(const QString& label) const;
    // What a row's value shows (shortened to three lines).
    QString shownValue(const QString& label) const;
    // The header's name (in full) and kind lines.
    QString nameText() const;
    QString kindText() const;

    // Shortens `text` to at most `lines` lines of `width` in `font` (breaking
    // at word boundaries, else anywhere), an ellipsis replacing the cut part
    // in the middle or at the end.
    static QString elided(const QString& text, const QFont& font, int width, int lines, Qt::TextElideMode mode);

private:
    void buildHeader();
    void refresh();
    void copyPath();
    void copyChecksum();
    QList<InfoFactRow*> rows() const;
    InfoFactRow* shownRow(const QString& label) const;

    QPointer<WindowState> m_window;
    QStringList m_urls;
    bool m_anyFolder = false;
    bool m_hasFacts = false;
    QWidget* m_picture = nullptr; // a single item's picture, once its facts are read
    bool m_showsChecksum = false;
    std::optional<QString> m_brokenTarget;
    std::optional<FolderSize::Result> m_size;
    std::optional<Details> m_details;
    std::optional<QString> m_checksum;
    bool m_isHashing = false;
    TaskOwner m_hashing; // the checksum's read, kept until it ends
    std::unique_ptr<FolderSize::Stream> m_measuring;

    InfoText* m_name = nullptr;
    QLabel* m_kind = nullptr;
    InfoFactRow* m_sizeRow = nullptr;
    InfoFactRow* m_whereRow = nullptr;
    InfoFactRow* m_tagsRow = nullptr;
    InfoFactRow* m_brokenRow = nullptr;
    InfoFactRow* m_linkRow = nullptr;
    InfoFactRow* m_createdRow = nullptr;
    InfoFactRow* m_modifiedRow = nullptr;
    InfoFactRow* m_openedRow = nullptr;
    InfoFactRow* m_permissionsRow = nullptr;
    InfoFactRow* m_checksumRow = nullptr;
    GhostButton* m_calculateButton = nullptr;
    GhostButton* m_copyChecksumButton = nullptr;
};

