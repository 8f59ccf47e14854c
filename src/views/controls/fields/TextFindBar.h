#pragma once

#include <QPointer>
#include <QTextCursor>
#include <QWidget>

class QAbstractScrollArea;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTextDocument;
class QTextEdit;

// The find bar of a text view (the read-only text preview's, the note
// editor's): a field that searches as one types, case-insensitively, the
// current match and the count ("2 of 7", "No matches"), previous and next
// (Shift+Return, Return) with wrap-around, and Done (Escape) that hands the
// focus back to the text. Its owner places it above the view.
class TextFindBar final : public QWidget {
    Q_OBJECT
public:
    explicit TextFindBar(QPlainTextEdit* view, QWidget* parent = nullptr);
    explicit TextFindBar(QTextEdit* view, QWidget* parent = nullptr);

    void begin();
    void end();
    // Selects the next (or previous) match after the current selection, wrapping around.
    void step(bool forward);

    QLineEdit* field() const { return m_field; }
    QString countText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TextFindBar(QAbstractScrollArea* view, QPlainTextEdit* plain, QTextEdit* rich, QWidget* parent);
    void search();
    void showCount();
    // The view's document and caret, whichever kind of text view it is.
    QTextDocument* document() const;
    QTextCursor cursor() const;
    void select(const QTextCursor& cursor, bool reveal);

    QPointer<QAbstractScrollArea> m_view;
    QPlainTextEdit* m_plain = nullptr;
    QTextEdit* m_rich = nullptr;
    QLineEdit* m_field = nullptr;
    QLabel* m_count = nullptr;
    int m_total = 0;
    int m_current = 0;
};
