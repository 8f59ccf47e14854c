#include "views/rename/BatchRenamePanel.h"

#include "model/panels/PanelRequest.h"
#include "model/window/WindowState.h"
#include "services/themes/Theme.h"
#include "support/Paths.h"
#include "support/concurrency/ThreadPools.h"
#include "views/controls/buttons/PanelButton.h"
#include "views/controls/buttons/TollinCheckbox.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/CardParts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/rename/BatchRenameControls.h"
#include "views/rename/BatchRenamePreview.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>

namespace {

constexpr qreal renameShadowOpacity = 0.28;
constexpr qreal renameShadowBlur = 40;
constexpr qreal renameShadowOffset = 16;
constexpr int renameHeaderInset = 16;
constexpr int renameHeaderSpacing = 10;
constexpr int renameSettingsInset = 18;
constexpr int renameSettingsSpacing = 12;
constexpr int renameFieldSpacing = 8;
constexpr int renameCheckboxSpacing = 16;
constexpr int renameStartSpacing = 6;
constexpr int renameStartWidth = 44;
constexpr int renameFooterInsetX = 18;
constexpr int renameFooterInsetY = 12;
constexpr int renameFooterSpacing = 10;
constexpr int renameModeInset = 10;
constexpr int renameChoiceInset = 8;
constexpr qreal renameHeaderSymbolSize = 15;

void renameSetTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

QHBoxLayout* renameRow(QWidget* owner, int spacing)
{
    auto* row = Layouts::row(owner, spacing);
    return row;
}

bool isRenameSubmitKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

QColor BatchRenamePanel::problemColor()
{
    return QColor::fromRgbF(0.92f, 0.40f, 0.40f);
}

BatchRenamePanel::BatchRenamePanel(WindowState& window, QStringList urls, WindowFocus& focus, QWidget* parent)
    : PanelCard(window, focus,
                {.radius = cardRadius, .dim = dimOpacity, .shadowOpacity = renameShadowOpacity,
                 .shadowBlur = renameShadowBlur, .shadowOffset = renameShadowOffset},
                PanelCard::Placement::fixedWidth(cardWidth), {.close = [this] { close(); }},
                // The sheet leaves the window's focus slot alone: its first field takes the keyboard.
                {}, parent)
    , m_urls(std::move(urls))
{
    QVBoxLayout* column = cardColumn();
    column->setSizeConstraint(QLayout::SetFixedSize);
    buildHeader();
    addRule();
    column->addWidget(buildSettings());
    addRule();
    m_preview = new BatchRenamePreview(card());
    m_preview->setFixedWidth(cardWidth);
    column->addWidget(m_preview);
    addRule();
    column->addWidget(buildFooter());

    ControlStyle::followTheme(this, [this] { restyle(); });
    restyle();
    showSettings();
    // The first drawing shows every name unchanged until the first plan arrives.
    QList<BatchRename::Entry> unchanged;
    for (const QString& url : std::as_const(m_urls))
        unchanged.append({url, Paths::fileName(url), std::nullopt});
    takeEntries(unchanged);
    showPlan();
    replan();

    placeCard();
    QTimer::singleShot(focusDelayMs, this, [this] { focusFirstField(); });
}

void BatchRenamePanel::buildHeader()
{
    m_title = new QLabel(titleText(), card());
    m_title->setTextFormat(Qt::PlainText);
    PanelHeader* header = addHeader({.symbol = QStringLiteral("pencil.and.list.clipboard"),
                                     .symbolSize = renameHeaderSymbolSize,
                                     .title = m_title,
                                     .closeTitle = QStringLiteral("Cancel (Esc)"),
                                     .margins = {renameHeaderInset, renameHeaderInset, renameHeaderInset, renameHeaderInset},
                                     .spacing = renameHeaderSpacing});
    header->setFixedWidth(cardWidth);
    header->addStretch(1);
}

QWidget* BatchRenamePanel::buildSettings()
{
    auto* area = new QWidget(card());
    area->setFixedWidth(cardWidth);
    auto* stack = new QVBoxLayout(area);
    stack->setContentsMargins(renameSettingsInset, renameSettingsInset, renameSettingsInset, renameSettingsInset);
    stack->setSpacing(renameSettingsSpacing);

    QStringList modeTitles;
    for (BatchRename::Mode mode : BatchRename::allModes())
        modeTitles.append(BatchRename::rawValue(mode));
    m_modes = new BatchRenameSegments(modeTitles, renameModeInset, [this](int index) {
        BatchRename next = m_rename;
        next.mode = BatchRename::allModes().value(index);
        const bool changed = next.mode != m_rename.mode;
        setRename(next);
        if (changed)
            focusFirstField();
    }, area);
    stack->addWidget(m_modes, 0, Qt::AlignLeft);

    const auto bind = [this](BatchRenameField* field, QString BatchRename::* member) {
        connect(field, &BatchRenameField::edited, this, [this, member](const QString& text) {
            BatchRename next = m_rename;
            next.*member = text;
            setRename(next);
        });
    };

    // Replace Text: Find and Replace with; Ignore case, Regular expression and the pattern's error.
    m_replaceRows = new QWidget(area);
    auto* replaceStack = Layouts::column(m_replaceRows, renameSettingsSpacing);
    auto* fieldsRow = new QHBoxLayout;
    fieldsRow->setSpacing(renameFieldSpacing);
    m_find = new BatchRenameField(QStringLiteral("Find"), m_replaceRows);
    m_replacement = new BatchRenameField(QStringLiteral("Replace with"), m_replaceRows);
    bind(m_find, &BatchRename::find);
    bind(m_replacement, &BatchRename::replacement);
    fieldsRow->addWidget(m_find);
    fieldsRow->addWidget(m_replacement);
    replaceStack->addLayout(fieldsRow);
    auto* optionsRow = new QHBoxLayout;
    optionsRow->setSpacing(renameCheckboxSpacing);
    m_ignoresCase = new TollinCheckbox(QStringLiteral("Ignore case"), m_rename.ignoresCase, m_replaceRows);
    m_usesRegex = new TollinCheckbox(QStringLiteral("Regular expression"), m_rename.usesRegex, m_replaceRows);
    m_usesRegex->setToolTip(QStringLiteral("Find is a pattern; use $1, $2… in the replacement for what it captured"));
    connect(m_ignoresCase, &QAbstractButton::toggled, this, [this](bool on) {
        BatchRename next = m_rename;
        next.ignoresCase = on;
        setRename(next);
    });
    connect(m_usesRegex, &QAbstractButton::toggled, this, [this](bool on) {
        BatchRename next = m_rename;
        next.usesRegex = on;
        setRename(next);
    });
    m_regexError = new QLabel(QStringLiteral("That isn't a valid regular expression"), m_replaceRows);
    m_regexError->setTextFormat(Qt::PlainText);
    optionsRow->addWidget(m_ignoresCase);
    optionsRow->addWidget(m_usesRegex);
    optionsRow->addWidget(m_regexError);
    optionsRow->addStretch(1);
    replaceStack->addLayout(optionsRow);
    stack->addWidget(m_replaceRows);

    // Add Text: the text and where it goes.
    m_addRow = new QWidget(area);
    auto* addLine = renameRow(m_addRow, renameFieldSpacing);
    m_text = new BatchRenameField(QStringLiteral("Text to add"), m_addRow);
    bind(m_text, &BatchRename::text);
    m_position = new BatchRenameSegments({QStringLiteral("Before name"), QStringLiteral("After name")}, renameChoiceInset,
                                    [this](int index) {
                                        BatchRename next = m_rename;
                                        next.addsAtEnd = index == 1;
                                        setRename(next);
                                    },
                                    m_addRow);
    addLine->addWidget(m_text);
    addLine->addWidget(m_position, 0, Qt::AlignVCenter);
    stack->addWidget(m_addRow);

    // Number: the common name and the first number.
    m_numberRow = new QWidget(area);
    auto* numberLine = renameRow(m_numberRow, renameFieldSpacing);
    m_baseName = new BatchRenameField(QStringLiteral("Name (empty keeps each one's)"), m_numberRow);
    bind(m_baseName, &BatchRename::baseName);
    auto* startGroup = new QHBoxLayout;
    startGroup->setSpacing(renameStartSpacing);
    m_startLabel = new QLabel(QStringLiteral("Start at"), m_numberRow);
    m_startField = new BatchRenameField(QStringLiteral("1"), m_numberRow, renameStartWidth, new BatchRenameNumberEdit);
    connect(m_startField->lineEdit(), &QLineEdit::editingFinished, this, &BatchRenamePanel::takeStartNumber);
    m_stepper = new BatchRenameStepper(stepperMinimum, stepperMaximum, [this] { return m_rename.startAt; },
                                  [this](qint64 value) {
                                      BatchRename next = m_rename;
                                      next.startAt = value;
                                      setRename(next);
                                  },
                                  m_numberRow);
    startGroup->addWidget(m_startLabel);
    startGroup->addWidget(m_startField);
    startGroup->addWidget(m_stepper);
    numberLine->addWidget(m_baseName, 1);
    numberLine->addLayout(startGroup);
    stack->addWidget(m_numberRow);
    return area;
}

QWidget* BatchRenamePanel::buildFooter()
{
    auto* footer = new QWidget(card());
    footer->setFixedWidth(cardWidth);
    auto* line = renameRow(footer, renameFooterSpacing);
    line->setContentsMargins(renameFooterInsetX, renameFooterInsetY, renameFooterInsetX, renameFooterInsetY);
    m_status = new QLabel(footer);
    m_status->setTextFormat(Qt::PlainText);
    line->addWidget(m_status, 0, Qt::AlignVCenter);
    line->addStretch(1);
    m_cancelButton = new PanelButton(QStringLiteral("Cancel"), false, footer);
    connect(m_cancelButton, &QAbstractButton::clicked, this, [this] { close(); });
    m_renameButton = new PanelButton(renameButtonTitle(), true, footer);
    connect(m_renameButton, &QAbstractButton::clicked, this, [this] { commit(); });
    line->addWidget(m_cancelButton);
    line->addWidget(m_renameButton);
    return footer;
}

void BatchRenamePanel::setRename(const BatchRename& rename)
{
    if (rename == m_rename)
        return;
    m_rename = rename;
    showSettings();
    replan();
}

namespace {

// A plan with its counts, all made off the main thread.
struct RenamePlanned {
    QList<BatchRename::Entry> entries;
    qsizetype changed = 0;
    qsizetype problems = 0;
};

RenamePlanned countedRenamePlan(QList<BatchRename::Entry> entries)
{
    RenamePlanned planned;
    for (const BatchRename::Entry& entry : std::as_const(entries)) {
        if (entry.problem)
            ++planned.problems;
        if (BatchRename::changes(Paths::fileName(entry.url), entry.newName))
            ++planned.changed;
    }
    planned.entries = std::move(entries);
    return planned;
}

} // namespace

void BatchRenamePanel::replan()
{
    m_isPlanning = true;
    Async::run(ThreadPools::Pool::fileSystemWaits, this, m_planning.next(),
               [rule = m_rename, urls = m_urls] { return countedRenamePlan(rule.plan(urls)); },
               [this](RenamePlanned result) {
                   m_entries = std::move(result.entries);
                   m_changedCount = result.changed;
                   m_problemCount = result.problems;
                   m_isPlanning = false;
                   showPlan();
                   emit planned();
               });
}

void BatchRenamePanel::takeEntries(QList<BatchRename::Entry> entries)
{
    RenamePlanned counted = countedRenamePlan(std::move(entries));
    m_entries = std::move(counted.entries);
    m_changedCount = counted.changed;
    m_problemCount = counted.problems;
}

void BatchRenamePanel::showPlan()
{
    m_preview->setEntries(m_entries);
    m_status->setText(statusText());
    renameSetTextColor(m_status, problemCount() > 0 ? problemColor() : QColor(Theme::textTertiary));
    m_renameButton->setText(renameButtonTitle());
    m_renameButton->setEnabled(canRename());
    placeCard();
}

void BatchRenamePanel::showSettings()
{
    const BatchRename::Mode mode = m_rename.mode;
    m_modes->setSelected(int(BatchRename::allModes().indexOf(mode)));
    m_replaceRows->setVisible(mode == BatchRename::Mode::replace);
    m_addRow->setVisible(mode == BatchRename::Mode::add);
    m_numberRow->setVisible(mode == BatchRename::Mode::number);
    m_find->setText(m_rename.find);
    m_replacement->setText(m_rename.replacement);
    m_ignoresCase->setChecked(m_rename.ignoresCase);
    m_usesRegex->setChecked(m_rename.usesRegex);
    m_regexError->setVisible(showsRegexError());
    m_text->setText(m_rename.text);
    m_position->setSelected(m_rename.addsAtEnd ? 1 : 0);
    m_baseName->setText(m_rename.baseName);
    if (!m_startField->lineEdit()->hasFocus())
        m_startField->setText(QLocale().toString(m_rename.startAt));
    placeCard();
}

void BatchRenamePanel::takeStartNumber()
{
    bool ok = false;
    const qint64 typed = QLocale().toLongLong(m_startField->text().trimmed(), &ok);
    if (ok) {
        BatchRename next = m_rename;
        next.startAt = typed;
        setRename(next);
    }
    // A text that does not parse leaves the number as it was.
    m_startField->setText(QLocale().toString(m_rename.startAt));
}

void BatchRenamePanel::restyle()
{
    const double size = ControlStyle::themeFontSize();
    m_title->setFont(ControlStyle::font(size + 2, QFont::DemiBold));
    renameSetTextColor(m_title, Theme::text);
    m_regexError->setFont(ControlStyle::font(size - 1));
    renameSetTextColor(m_regexError, problemColor());
    m_startLabel->setFont(ControlStyle::font(size - 1));
    renameSetTextColor(m_startLabel, Theme::textTertiary);
    m_status->setFont(ControlStyle::font(size - 1));
    renameSetTextColor(m_status, problemCount() > 0 ? problemColor() : QColor(Theme::textTertiary));
}


QString BatchRenamePanel::titleText() const
{
    return QStringLiteral("Rename %1 items").arg(m_urls.size());
}

QString BatchRenamePanel::statusText(qsizetype changed, qsizetype problems, qsizetype total)
{
    if (problems > 0)
        return QString::number(problems) + QStringLiteral(" can't be renamed");
    if (changed > 0)
        return QString::number(changed) + QStringLiteral(" of ") + QString::number(total) + QStringLiteral(" will change");
    return QStringLiteral("Nothing changes yet");
}

QString BatchRenamePanel::statusText() const
{
    return statusText(changedCount(), problemCount(), m_urls.size());
}

QString BatchRenamePanel::renameButtonTitle() const
{
    return QStringLiteral("Rename ") + QString::number(changedCount());
}

bool BatchRenamePanel::canRename() const
{
    return changedCount() > 0 && problemCount() == 0;
}

bool BatchRenamePanel::showsRegexError() const
{
    if (m_rename.mode != BatchRename::Mode::replace || !m_rename.usesRegex || m_rename.find.isEmpty())
        return false;
    const QRegularExpression expression(m_rename.find, m_rename.ignoresCase ? QRegularExpression::CaseInsensitiveOption
                                                                            : QRegularExpression::NoPatternOption);
    return !expression.isValid();
}

QList<BatchRenameField*> BatchRenamePanel::modeFields() const
{
    switch (m_rename.mode) {
    case BatchRename::Mode::replace:
        return {m_find, m_replacement};
    case BatchRename::Mode::add:
        return {m_text};
    case BatchRename::Mode::number:
        return {m_baseName};
    }
    return {};
}

std::optional<int> BatchRenamePanel::focusedField() const
{
    const QList<BatchRenameField*> fields = modeFields();
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i]->lineEdit()->hasFocus())
            return i;
    return std::nullopt;
}

void BatchRenamePanel::focusFirstField()
{
    const QList<BatchRenameField*> fields = modeFields();
    if (!fields.isEmpty())
        fields.first()->lineEdit()->setFocus(Qt::OtherFocusReason);
}

void BatchRenamePanel::close()
{
    WindowState* window = windowState();
    if (!window)
        return;
    if (window->batchRenaming())
        window->setBatchRenaming(std::nullopt);
    window->setListFocusRequest(window->listFocusRequest() + 1);
}

void BatchRenamePanel::commit()
{
    WindowState* window = windowState();
    if (!window)
        return;
    // A typed start number counts even while its field still has the keyboard.
    if (m_startField->lineEdit()->hasFocus())
        takeStartNumber();
    // The disk is asked again (on the pool): a name taken since the last plan blocks the rename.
    m_isPlanning = true;
    Async::run(ThreadPools::Pool::fileSystemWaits, this, m_planning.next(),
               [rule = m_rename, urls = m_urls] { return countedRenamePlan(rule.plan(urls)); },
               [this](RenamePlanned fresh) {
                   m_isPlanning = false;
                   WindowState* committing = windowState();
                   if (committing && fresh.changed > 0 && fresh.problems == 0) {
                       committing->commitBatchRename(fresh.entries);
                       return;
                   }
                   // Show what the fresh plan found.
                   m_entries = std::move(fresh.entries);
                   m_changedCount = fresh.changed;
                   m_problemCount = fresh.problems;
                   showPlan();
                   emit planned();
               });
}

bool BatchRenamePanel::takesShortcut(const QKeyEvent* event) const
{
    return isRenameSubmitKey(event->key());
}

void BatchRenamePanel::keyPressEvent(QKeyEvent* event)
{
    if (isRenameSubmitKey(event->key())) {
        event->accept();
        commit();
        return;
    }
    PanelCard::keyPressEvent(event);
}

QWidget* BatchRenamePanel::create(WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent)
{
    return new BatchRenamePanel(window, request.urls, focus, parent);
}
