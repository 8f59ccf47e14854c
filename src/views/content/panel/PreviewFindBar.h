#pragma once

#include <QWidget>
#include <memory>

class Delay;
class PreviewFind;
class QLabel;
class QLineEdit;
class QAbstractButton;

// The small floating bar that finds in a rendered note: a field bound to the
// window's find query, the match summary ("3 of 12", "5", "No matches" in
// red) and Previous (Shift+Return), Next (Return) and Close (Escape). Typing
// searches again from the top once it pauses for 120 ms. It keeps the
// keyboard focus in its field when shown and on every focus request.
class PreviewFindBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int typingPause = 120; // ms
    static constexpr int inset = 10;        // the clear space around the bar

    explicit PreviewFindBar(PreviewFind& find, QWidget* parent = nullptr);
    ~PreviewFindBar() override;

    // The text beside the field for a count and current match.
    static QString summary(std::optional<qint64> count, qint64 current);

    QLineEdit* field() const { return m_field; }
    QLabel* summaryLabel() const { return m_summary; }
    QAbstractButton* previousButton() const { return m_previous; }
    QAbstractButton* nextButton() const { return m_next; }
    QAbstractButton* closeButton() const { return m_close; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showSummary();
    void scheduleRestart();

    PreviewFind& m_find;
    QLineEdit* m_field = nullptr;
    QLabel* m_summary = nullptr;
    QAbstractButton* m_previous = nullptr;
    QAbstractButton* m_next = nullptr;
    QAbstractButton* m_close = nullptr;
    std::unique_ptr<Delay> m_restart;
};
