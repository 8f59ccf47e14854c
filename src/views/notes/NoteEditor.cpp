#include "views/notes/NoteEditor.h"

#include "model/notes/MentionState.h"
#include "views/notes/MentionPopup.h"
#include "views/notes/TextEditorView.h"

#include <QVBoxLayout>

NoteEditor::NoteEditor(Setup setup, QWidget* parent)
    : QWidget(parent)
{
    if (setup.isMarkdown) {
        m_mention = new MentionState(
            [note = setup.fileURL, here = setup.here, visited = setup.visited, recent = setup.recent]() {
                return Mentions::nearbyCandidates(note, here, visited, recent);
            },
            this);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_editor = new TextEditorView({.fileURL = setup.fileURL,
                                   .diskText = setup.diskText,
                                   .isMarkdown = setup.isMarkdown,
                                   .mention = m_mention,
                                   .onTextChange = std::move(setup.onTextChange),
                                   .onEscape = std::move(setup.onEscape),
                                   .takeFocus = setup.takeFocus,
                                   .line = setup.line,
                                   .undoManager = setup.undoManager},
                                  this);
    layout->addWidget(m_editor);
    if (m_mention) {
        m_popup = new MentionPopup(*m_mention, [this](const Mentions::Candidate& candidate) { pick(candidate); }, this);
        m_popup->hide();
        const auto follow = [this] {
            m_popup->setVisible(m_mention->isActive());
            placePopup();
        };
        connect(m_mention, &MentionState::isActiveChanged, this, follow);
        connect(m_mention, &MentionState::anchorPointChanged, this, &NoteEditor::placePopup);
        connect(m_mention, &MentionState::resultsChanged, this, &NoteEditor::placePopup);
    }
}

NoteEditor::~NoteEditor()
{
    // The editor saves as it goes, while its picker state still exists.
    delete m_editor;
}

void NoteEditor::setDiskText(const QString& text)
{
    m_editor->diskChanged(text);
}

void NoteEditor::pick(const Mentions::Candidate& candidate)
{
    if (m_mention)
        m_mention->requestPick(candidate.url);
}

void NoteEditor::placePopup()
{
    if (!m_popup || !m_mention)
        return;
    const QPointF anchor = m_mention->anchorPoint();
    const int x = int(std::min(std::max(anchor.x() - 12, 8.0), std::max(double(width()) - 388, 8.0)));
    const int y = int(anchor.y() + 6);
    m_popup->resize(m_popup->sizeHint());
    m_popup->move(x, y);
    m_popup->raise();
}

void NoteEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePopup();
}
