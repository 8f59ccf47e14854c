#pragma once

#include <QAbstractButton>
#include <QString>
#include <functional>

// One button of the settings sheet's tab bar (also a segment of a choice of a
// few values): a symbol at 11 points and the title at F − 1, 26 points high,
// in the primary text colour on the elevated colour with a faint shadow when
// selected, in the secondary text colour on nothing otherwise. No hover
// effect. A click runs `action`.
class TabButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int buttonHeight = 26;
    static constexpr int inset = 10;
    static constexpr int spacing = 6;
    static constexpr qreal symbolSize = 11;
    static constexpr qreal radius = 6;
    static constexpr qreal shadowOpacity = 0.12;

    TabButton(QString title, QString symbol, bool isSelected, std::function<void()> action, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    const QString& symbol() const { return m_symbol; }
    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QString m_symbol;
    bool m_isSelected;
    std::function<void()> m_action;
};

// Segments side by side, 2 points apart, inside 2 points on the hover colour
// in a rounded rectangle of radius 8: the tab bar, and any choice of a few
// values on a settings page.
class SegmentedTabs : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 2;
    static constexpr int inset = 2;
    static constexpr qreal radius = 8;

    explicit SegmentedTabs(QWidget* parent = nullptr);

    void addButton(TabButton* button);
    QList<TabButton*> buttons() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
