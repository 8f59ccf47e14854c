#pragma once

#include "records/FileItem.h"

#include <QWidget>

class AppIconImage;

// An entry's icon in a square of `size` points: the orange warning triangle
// for a broken link, an application's own icon, else its category's symbol
// in the category's tint.
class FileIcon : public QWidget {
    Q_OBJECT

public:
    FileIcon(FileItem item, qreal size, QWidget* parent = nullptr);

    const FileItem& item() const { return m_item; }
    void setItem(const FileItem& item);
    qreal iconSize() const { return m_size; }
    void setIconSize(qreal size);

    QSize sizeHint() const override;

    // The standard orange of warnings.
    static QColor warningOrange();

    // Where a symbol is drawn in a frame of `size`: 0.8 of it, centred.
    static QRectF symbolRect(qreal size);

    // What a non-application entry shows: its symbol name and colour.
    static QString symbolName(const FileItem& item);
    static QColor symbolColor(const FileItem& item);

    // Draws the symbol of a non-application entry into `frame` (for delegates).
    static void paintSymbol(QPainter& painter, const QRectF& frame, const FileItem& item);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    FileItem m_item;
    qreal m_size;
    AppIconImage* m_appIcon = nullptr;
};
