#pragma once

#include <QLineEdit>
#include <QStringList>
#include <QWidget>
#include <functional>

// The small controls of the batch-rename sheet, drawn in its own look.

// A segmented choice: the options side by side on the hover colour, the
// current one on the background colour. The mode picker pads its labels by
// 10, the other choices by 8. A click on an option calls `onSelect` with its
// position; the owner sets `selected`.
class BatchRenameSegments : public QWidget {
    Q_OBJECT
public:
    static constexpr int segmentHeight = 24;
    static constexpr int groupPadding = 2;
    static constexpr int spacing = 1;
    static constexpr qreal groupRadius = 7;
    static constexpr qreal segmentRadius = 5;

    BatchRenameSegments(QStringList options, int labelInset, std::function<void(int)> onSelect, QWidget* parent = nullptr);

    const QStringList& options() const { return m_options; }
    int selected() const { return m_selected; }
    void setSelected(int index);
    // Each option's frame, in this widget's coordinates.
    QRect segmentRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int segmentWidth(int index) const;

    QStringList m_options;
    int m_labelInset;
    int m_selected = 0;
    std::function<void(int)> m_onSelect;
};

// A one-line text field without a frame of its own: 28 high, 8 of inset,
// filled with the hover colour and outlined with the border colour in the
// theme's corner radius, in the theme's text size. With `textWidth` the
// text area has that width; otherwise it takes the width its row leaves.
class BatchRenameField : public QWidget {
    Q_OBJECT
public:
    static constexpr int fieldHeight = 28;
    static constexpr int inset = 8;

    // `edit` (made here when null) becomes the field's editor.
    BatchRenameField(const QString& placeholder, QWidget* parent = nullptr, int textWidth = 0, QLineEdit* edit = nullptr);

    QLineEdit* lineEdit() const { return m_edit; }
    QString text() const { return m_edit->text(); }
    void setText(const QString& text);
    QString placeholder() const { return m_edit->placeholderText(); }

signals:
    // Typed or pasted (not set by the owner).
    void edited(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();

    QLineEdit* m_edit;
};

// The number field's editor: Return only ends its editing (it commits nothing).
class BatchRenameNumberEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A stepper without a label: the upper half steps up by one, the lower half
// down, within `minimum` … `maximum`. `onStep` gets the new value.
class BatchRenameStepper : public QWidget {
    Q_OBJECT
public:
    static constexpr int stepperWidth = 14;
    static constexpr int stepperHeight = 24;

    BatchRenameStepper(qint64 minimum, qint64 maximum, std::function<qint64()> value, std::function<void(qint64)> onStep,
                  QWidget* parent = nullptr);

    // One step up (+1) or down (-1) from the current value, kept within the range.
    void step(int direction);

    QSize sizeHint() const override { return {stepperWidth, stepperHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    qint64 m_minimum;
    qint64 m_maximum;
    std::function<qint64()> m_value;
    std::function<void(qint64)> m_onStep;
};
