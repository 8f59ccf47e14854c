#pragma once

#include "services/git/GitCommit.h"

#include <QPlainTextEdit>
#include <QWidget>

class DiffText;
class GhostButton;
class QLabel;
class PanelButton;
class ReviewPanel;
class ReviewText;
class TollinCheckbox;

// The commit message field: grows with its text from 2 to 5 lines, on the
// hover colour with an outline that turns to the accent colour while it has
// the keyboard; tied to the panel's `isMessageFocused`.
class CommitMessageField : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int minimumLines = 2;
    static constexpr int maximumLines = 5;
    static constexpr int inset = 8;

    explicit CommitMessageField(ReviewPanel& panel, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    class Outline;
    void placeOutline();
    void restyle();
    void followPlaceholder();
    ReviewPanel& m_panel;
    Outline* m_outline;
};

// The bottom of the Changes page's left column: the message, "Amend last
// commit", the error of the last failed commit, Stage All / Unstage All and
// Commit (Ctrl+Return).
class CommitBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int inset = 10;
    static constexpr int spacing = 8;

    explicit CommitBox(ReviewPanel& panel, QWidget* parent = nullptr);
    CommitMessageField* field() const { return m_field; }
    TollinCheckbox* amendBox() const { return m_amend; }
    PanelButton* stageButton() const { return m_stage; }
    PanelButton* commitButton() const { return m_commit; }
    ReviewText* errorLine() const { return m_error; }

private:
    void follow();
    ReviewPanel& m_panel;
    CommitMessageField* m_field;
    TollinCheckbox* m_amend;
    ReviewText* m_error;
    PanelButton* m_stage;
    PanelButton* m_commit;
};

// The Changes page's right column: the shown file's path with Open and
// "Show in Tollin" above its diff.
class DiffPane : public QWidget {
    Q_OBJECT
public:
    static constexpr int headerHeight = 40;
    static constexpr int headerInset = 14;

    explicit DiffPane(ReviewPanel& panel, QWidget* parent = nullptr);
    DiffText* diffText() const { return m_diff; }
    QWidget* header() const { return m_header; }
    QString headerText() const;

private:
    void follow();
    ReviewPanel& m_panel;
    QWidget* m_header;
    ReviewText* m_path;
    QWidget* m_rule;
    DiffText* m_diff;
};

// The History page's right column: the shown commit's subject, short hash,
// author and date above its patch.
class CommitView : public QWidget {
    Q_OBJECT
public:
    explicit CommitView(ReviewPanel& panel, QWidget* parent = nullptr);
    DiffText* diffText() const { return m_diff; }
    QWidget* header() const { return m_header; }
    // The meta line: short hash, author and the date written out.
    static QString meta(const GitCommit& commit);

private:
    void follow();
    void restyle();
    ReviewPanel& m_panel;
    QWidget* m_header;
    ReviewText* m_subject;
    QLabel* m_meta;
    QWidget* m_rule;
    DiffText* m_diff;
};
