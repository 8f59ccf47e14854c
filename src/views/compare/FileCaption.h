#pragma once

#include <QString>
#include <QWidget>
#include <functional>

// The line under one side of a side-by-side comparison: the file's name, its
// size ("--" when it has none) and, for pictures, videos and PDFs, the
// summary of its media details once they are read; one line, 30 points
// high, shortened in the middle, in the theme's tertiary text colour.
class FileCaption : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 30;
    static constexpr int inset = 12;

    explicit FileCaption(QString url, QWidget* parent = nullptr);

    // The caption's text now (the file is read afresh).
    static QString text(const QString& url);
    QString text() const { return text(m_url); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_url;
};

// Two items in two equal columns, each its content over its caption, with a
// 1-point line in the theme's border colour between them.
class SideBySide : public QWidget {
    Q_OBJECT
public:
    using Content = std::function<QWidget*(const QString& url, QWidget* parent)>;

    SideBySide(const QString& left, const QString& right, const Content& content, QWidget* parent = nullptr);
};
