#pragma once

#include "records/FileItem.h"
#include "views/filelist/rows/ItemCell.h"

#include <QStringList>
#include <functional>
#include <optional>

class CloudBadge;
class FileIcon;
class GitBadge;
class TagDots;

// One row of a Miller column: the item's 16-point icon, its name (one line,
// shortened in the middle) or the inline rename field, its tag dots, cloud
// and git badges and, for a folder, a chevron. The owning column adds clicks,
// drag and menus and decides what drops and spring-loading do; the row takes
// hover and drops itself (ItemCell).
class ColumnRow : public ItemCell {
    Q_OBJECT

public:
    struct Fields {
        FileItem item = {};
        bool isSelected = false;
        bool isActive = false;
        bool isRenaming = false;
        bool isCut = false;
        std::function<void(std::optional<QString>)> onRename = {};
        std::function<void(const QStringList&)> onDrop = {};
        std::function<void()> onSpring = {};   // empty: the row does not spring-load
    };

    explicit ColumnRow(Fields fields, QWidget* parent = nullptr);

    const Fields& fields() const { return m_fields; }
    void setFields(Fields fields);

    // The row's fill for its fields and state.
    std::optional<QColor> background() const;
    // The name as drawn now (shortened to fit), empty while renaming.
    QString shownName() const { return m_shownName; }
    FileIcon* icon() const { return m_icon; }

    // The theme's row height minus 2.
    static int rowHeight();

    static constexpr qreal padding = 8;
    static constexpr qreal spacing = 8;
    static constexpr qreal iconSize = 16;
    static constexpr qreal chevronSize = 9;

    QSize sizeHint() const override;

protected:
    // A child asking for another size (tag dots after a tag change) lays the parts out again.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void layoutChildren();
    void followIgnored();

    Fields m_fields;
    FileIcon* m_icon = nullptr;
    TagDots* m_tags = nullptr;
    CloudBadge* m_cloud = nullptr;
    GitBadge* m_git = nullptr;
    QString m_shownName;
    qreal m_nameLeft = 0;
};
