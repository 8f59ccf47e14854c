#pragma once

#include <QLineEdit>
#include <functional>
#include <optional>

// The in-place name field of a sidebar row: opens with the current name,
// takes the keyboard focus when shown, and reports once how editing ended:
// Return or losing the focus commits the text as typed (possibly empty),
// Escape cancels (nothing). After that it is inert until its row removes it.
// 24 points tall, on the elevated colour with an accent outline.
class InlineNameField : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int fieldHeight = 24;

    using Done = std::function<void(const std::optional<QString>& name)>;

    InlineNameField(const QString& text, Done onDone, QWidget* parent = nullptr);

    bool isFinished() const { return m_isFinished; }
    // Ends the field without reporting (its row is being rebuilt and a new field takes over).
    void abandon() { m_isFinished = true; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void finish(const std::optional<QString>& name);

    Done m_onDone;
    bool m_isFinished = false;
};
