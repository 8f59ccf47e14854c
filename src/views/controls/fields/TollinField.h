#pragma once

#include <QWidget>
#include <functional>

class QLineEdit;

// The program's one-line text field: a plain line edit in the theme's text
// size and colour, 28 high with 8 of inset left and right, on the background
// colour at 0.6 opacity in a shape of radius 6, its border turning to the
// accent colour (1.5 wide) while it has keyboard focus. Return runs
// `onSubmit` (also with an empty text). With `autofocus`, it takes the
// keyboard focus on the next turn of the event loop each time it is shown.
class TollinField : public QWidget {
    Q_OBJECT
public:
    static constexpr int fieldHeight = 28;
    static constexpr int inset = 8;
    static constexpr qreal radius = 6;
    static constexpr qreal restingOpacity = 0.6;
    static constexpr qreal focusedBorder = 1.5;

    // `alignment` is Qt::AlignLeading, Qt::AlignHCenter or Qt::AlignTrailing.
    TollinField(QString placeholder, QString text = {}, Qt::Alignment alignment = Qt::AlignLeading,
                std::function<void()> onSubmit = {}, bool autofocus = false, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QString placeholder() const;

    bool isFocused() const;
    bool autofocus() const { return m_autofocus; }
    void setOnSubmit(std::function<void()> onSubmit) { m_onSubmit = std::move(onSubmit); }

    // The editor inside (for selection, validators and the like).
    QLineEdit* lineEdit() const { return m_edit; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // On every change of the text, typed or set.
    void textChanged(const QString& text);
    // Return was pressed.
    void submitted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyTheme();

    QLineEdit* m_edit;
    std::function<void()> m_onSubmit;
    bool m_autofocus;
};
