#pragma once

#include "records/FileItem.h"
#include "views/filelist/rows/ItemCell.h"

#include <QStringList>
#include <functional>
#include <optional>

class CloudBadge;
class GitBadge;
class TagDots;
class Thumbnail;

// One item of the icon grid: its thumbnail with the cloud and git badges,
// its name (at most two lines, shortened in the middle) or the inline rename
// field, and for images and videos a caption with duration and pixel size.
// The grid builds it from the pane's state and adds clicks, drag and the
// context menu; the tile itself takes hover and drops (ItemCell).
class GridTile : public ItemCell {
    Q_OBJECT

public:
    struct Fields {
        FileItem item = {};
        double iconSize = 72;
        double width = 108;
        bool isSelected = false;
        bool isFocused = false;
        bool isRenaming = false;
        bool isCut = false;
        std::function<void(std::optional<QString>)> onRename = {};
        std::function<void(const QStringList&)> onDrop = {};
        std::function<void()> onSpring = {};   // empty: the item does not spring open
    };

    explicit GridTile(Fields fields, QWidget* parent = nullptr);
    ~GridTile() override;

    const Fields& fields() const { return m_fields; }
    void setFields(Fields fields);

    // The caption of an image or video: duration and pixel size joined by
    // " · ", from the media details read so far; none when nothing is known.
    static std::optional<QString> mediaLine(const FileItem& item);
    // Whether the item's category shows a caption line.
    static bool showsCaption(const FileItem& item);

    // The name's lines as drawn (empty while renaming).
    const QStringList& nameLines() const { return m_nameLines; }
    // The tile's height for its content; the grid's rows are as tall as the
    // tallest possible tile (two name lines, and a caption when any item has one).
    int contentHeight() const;
    static int maximumHeight(double iconSize, bool withCaption = true);
    // The heights tiles of `width` showing the items need, before they are
    // built (their tag dots, which can push a name onto a second line, unknown).
    static QList<qreal> estimatedHeights(const QList<FileItem>& items, double iconSize, double width);

    Thumbnail* thumbnail() const { return m_thumbnail; }

    static constexpr qreal spacing = 6;
    static constexpr qreal horizontalPadding = 6;
    static constexpr qreal verticalPadding = 8;
    static constexpr qreal captionFontSize = 10;
    static constexpr qreal gitBadgePadding = 3;

    QSize sizeHint() const override;

protected:
    // A child asking for another size (tag dots after a tag change) lays the parts out again.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    // The name's lines for the room the tag dots leave, then the parts.
    void layoutName();
    void layoutChildren();
    void followIgnored();
    QRectF iconFrame() const;
    qreal nameTop() const;

    Fields m_fields;
    Thumbnail* m_thumbnail = nullptr;
    CloudBadge* m_cloud = nullptr;
    GitBadge* m_git = nullptr;
    TagDots* m_tags = nullptr;
    QStringList m_nameLines;
    bool m_captionShown = false;
};
