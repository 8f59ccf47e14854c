#pragma once

#include <QWidget>

// The heading of a group of popover rows: the title, small and faint, as given.
class PopupSection : public QWidget {
    Q_OBJECT
public:
    explicit PopupSection(QString title, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
};
