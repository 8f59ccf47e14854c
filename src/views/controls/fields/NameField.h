#pragma once

#include <QLineEdit>
#include <functional>
#include <optional>

// A one-line field that edits a name in place. Drawn on the elevated colour
// with an accent outline inside 4-point corners, the theme's text at the
// theme's font size, 4 points of padding left and right. It reports once how
// editing ended: Return gives the text as typed (possibly empty), Escape
// gives nothing; both keys are taken before the window's shortcuts. Later
// events report nothing more; the owner removes the field after the report
// (with deleteLater(): the report comes from inside the field's own event).
class NameField : public QLineEdit {
    Q_OBJECT

public:
    using Done = std::function<void(const std::optional<QString>& text)>;

    NameField(const QString& text, Done onDone, QWidget* parent = nullptr);

    bool isFinished() const { return m_isFinished; }
    // Ends editing without a report (the owner drops or rebuilds the field).
    void abandon() { m_isFinished = true; }

protected:
    // Reports `text` once; nothing after the first call or abandon().
    void finish(const std::optional<QString>& text);

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyTheme();

    Done m_onDone;
    bool m_isFinished = false;
};
