#pragma once

#include "services/tags/FinderTags.h"

#include <QWidget>

// The colour dots of a file's Finder tags: up to three overlapping dots, the
// tooltip naming every tag. Redrawn whenever the tag cache changes.
class TagDots : public QWidget {
    Q_OBJECT

public:
    explicit TagDots(QString url = {}, QWidget* parent = nullptr);

    const QString& url() const { return m_url; }
    void setUrl(const QString& url);

    QSize sizeHint() const override;

    static constexpr qreal dotSize = 10;
    static constexpr qreal spacing = -3;
    static constexpr qreal borderWidth = 1.5;
    static constexpr int maxDots = 3;

    // The colour of a tag's dot: the label colour of its index, else of the
    // standard label its name matches (any case), else the tertiary text colour.
    static QColor color(qint64 index, const QString& name);

    // The label colour of an index, else the desktop's tertiary label colour.
    static QColor nsColor(qint64 index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    QList<FinderTag> tags() const;

    QString m_url;
};
