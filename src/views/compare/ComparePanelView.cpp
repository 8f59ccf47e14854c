#include "views/compare/ComparePanelView.h"

#include "model/compare/ComparePanel.h"
#include "model/window/WindowState.h"
#include "services/themes/Theme.h"
#include "views/compare/CompareImages.h"
#include "views/compare/FileCaption.h"
#include "views/compare/FolderComparison.h"
#include "views/content/viewers/QuickLookPreview.h"
#include "views/controls/buttons/HoverButton.h"
#include "views/controls/indicators/Spinner.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/controls/style/ReviewText.h"
#include "views/review/DiffText.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

namespace {

using PanelImageMode = ComparePanel::ImageMode;
using PanelKind = ComparePanel::Kind;

constexpr int modeButtonHeight = 22;
constexpr int modeButtonInset = 10;

// One button of the image mode switch: the mode's title, on the elevated
// colour when it is the current mode.
class CompareModeButton : public HoverButton {
public:
    CompareModeButton(PanelImageMode mode, QWidget* parent) : HoverButton(parent), m_mode(mode)
    {
        setText(ComparePanel::title(mode));
        setFixedHeight(modeButtonHeight);
        ControlStyle::followTheme(this);
    }

    void setCurrent(bool current)
    {
        m_current = current;
        update();
    }

    QSize sizeHint() const override
    {
        return {QFontMetrics(ControlStyle::font(ControlStyle::themeFontSize() - 1)).horizontalAdvance(text())
                    + 2 * modeButtonInset,
                modeButtonHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_current)
            ControlStyle::fillShape(painter, rect(), 5, QColor(Theme::elevated));
        painter.setFont(ControlStyle::font(ControlStyle::themeFontSize() - 1));
        painter.setPen(QColor(m_current ? Theme::text : Theme::textTertiary));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    PanelImageMode m_mode;
    bool m_current = false;
};

// The switch: the three mode buttons on the hover colour.
class CompareModeSwitch : public QWidget {
public:
    CompareModeSwitch(ComparePanel& panel, QWidget* parent) : QWidget(parent), m_panel(panel)
    {
        setToolTip(QStringLiteral("S switches"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(2, 2, 2, 2);
        row->setSpacing(1);
        for (const auto& [mode, title] : ComparePanel::imageModes) {
            auto* button = new CompareModeButton(mode, this);
            connect(button, &QAbstractButton::clicked, this, [this, mode = mode] { m_panel.setImageMode(mode); });
            row->addWidget(button);
            m_buttons.append(button);
        }
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        ControlStyle::followTheme(this);
        follow();
    }

    void follow()
    {
        for (int i = 0; i < m_buttons.size(); ++i)
            m_buttons[i]->setCurrent(ComparePanel::imageModes[i].value == m_panel.imageMode());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ControlStyle::fillShape(painter, rect(), 7, QColor(Theme::hover));
    }

private:
    ComparePanel& m_panel;
    QList<CompareModeButton*> m_buttons;
};

// A small spinner in the middle of the content while a comparison runs.
QWidget* compareSpinner(QWidget* parent)
{
    auto* area = new QWidget(parent);
    auto* layout = new QVBoxLayout(area);
    layout->addWidget(new Spinner(area), 0, Qt::AlignCenter);
    return area;
}

} // namespace

ComparePanelView::ComparePanelView(WindowState& window, WindowFocus& focus, QWidget* parent)
    : ToolCard(window, focus, {.size = {400, 300}, .margin = margin}, [this] { m_panel->close(); }, parent),
      m_panel(new ComparePanel(window, this))
{
    PanelHeader* header = addToolHeader(QStringLiteral("rectangle.split.2x1"));
    QWidget* row = header;
    m_title = new ReviewText(QString(), 1, QFont::DemiBold, Theme::text, Qt::ElideMiddle, row);
    m_title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    header->add(m_title);
    m_verdict = new ReviewText(QString(), -1, QFont::Normal, Theme::textTertiary, Qt::ElideRight, row);
    m_verdict->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    header->add(m_verdict);
    header->addStretch(1);
    header->addSpacing(12 - 10);
    m_modeSwitch = new CompareModeSwitch(*m_panel, row);
    header->add(m_modeSwitch);
    addRule();
    auto* host = new QWidget(card());
    m_host = Layouts::column(host);
    column()->addWidget(host, 1);

    connect(m_panel, &ComparePanel::changed, this, &ComparePanelView::follow);
    connect(m_panel, &ComparePanel::focusRequested, this, [this] { claimKeyboard(); });
    follow();
}

QString ComparePanelView::titleText() const
{
    return m_title->text();
}

QString ComparePanelView::verdictText() const
{
    return m_verdict->text();
}

void ComparePanelView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape && m_panel->handleKey(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    ToolCard::keyPressEvent(event);
}

void ComparePanelView::show(QWidget* content, const QString& key)
{
    if (m_content) {
        m_host->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = content;
    m_contentKey = key;
    m_host->addWidget(content, 1);
}

void ComparePanelView::follow()
{
    const QString left = m_panel->left();
    const QString right = m_panel->right();
    if (left.isEmpty() || right.isEmpty())
        return;
    m_title->setText(m_panel->title());
    m_verdict->setText(m_panel->verdict());
    const std::optional<PanelKind> known = m_panel->kind();
    m_modeSwitch->setVisible(known == PanelKind::images);
    static_cast<CompareModeSwitch*>(m_modeSwitch)->follow();
    QWidget* parent = m_host->parentWidget();
    const QString pair = left + u'|' + right;
    // Until the pair's items have answered what they are.
    if (!known) {
        if (m_contentKey != QStringLiteral("spinner"))
            show(compareSpinner(parent), QStringLiteral("spinner"));
        return;
    }
    const PanelKind kind = *known;

    switch (kind) {
    case PanelKind::images:
        switch (m_panel->imageMode()) {
        case PanelImageMode::sideBySide:
            if (m_contentKey != QStringLiteral("sideImages|") + pair)
                show(new SideBySide(left, right, [](const QString& url, QWidget* column) { return new ComparedImage(url, column); },
                                    parent),
                     QStringLiteral("sideImages|") + pair);
            return;
        case PanelImageMode::slider:
            if (auto* slider = qobject_cast<ImageSlider*>(m_content); slider && m_contentKey == QStringLiteral("slider"))
                slider->setPair(left, right);
            else
                show(new ImageSlider(left, right, parent), QStringLiteral("slider"));
            return;
        case PanelImageMode::difference:
            if (auto* difference = qobject_cast<DifferenceView*>(m_content);
                difference && m_contentKey == QStringLiteral("difference"))
                difference->setPair(left, right);
            else
                show(new DifferenceView(left, right, parent), QStringLiteral("difference"));
            return;
        }
        return;
    case PanelKind::text:
        if (!m_panel->diff()) {
            if (m_contentKey != QStringLiteral("spinner"))
                show(compareSpinner(parent), QStringLiteral("spinner"));
        } else if (auto* text = qobject_cast<DiffText*>(m_content); text && m_contentKey == QStringLiteral("diff")) {
            text->setDiff(*m_panel->diff());
        } else {
            show(new DiffText(*m_panel->diff(), QStringLiteral("These files are identical"), parent), QStringLiteral("diff"));
        }
        return;
    case PanelKind::other:
        if (m_contentKey != QStringLiteral("sideOther|") + pair)
            show(new SideBySide(left, right,
                                [](const QString& url, QWidget* column) {
                                    auto* preview = new QuickLookPreview(column);
                                    preview->setURL(url);
                                    return preview;
                                },
                                parent),
                 QStringLiteral("sideOther|") + pair);
        return;
    case PanelKind::folders: {
        if (!m_panel->folders()) {
            if (m_contentKey != QStringLiteral("spinner"))
                show(compareSpinner(parent), QStringLiteral("spinner"));
            return;
        }
        auto* list = qobject_cast<FolderComparison*>(m_content);
        if (!list || m_contentKey != QStringLiteral("folders")) {
            QPointer<ComparePanel> panel(m_panel);
            list = new FolderComparison(
                *m_panel->folders(), left, right,
                [panel](FolderDiff::SyncMode mode) {
                    if (panel)
                        panel->sync(mode);
                },
                [panel](const QString& path) {
                    if (panel)
                        panel->openPair(path);
                },
                parent);
            show(list, QStringLiteral("folders"));
        } else {
            list->setFolders(left, right);
            list->setResult(*m_panel->folders());
        }
        list->setSyncAllowed(!m_panel->folders()->isPartial);
        return;
    }
    }
}

QWidget* ComparePanelView::create(WindowState& window, WindowFocus& focus, const PanelRequest&, QWidget* parent)
{
    return new ComparePanelView(window, focus, parent);
}
