#include "views/properties/PropertyEditor.h"

#include "services/properties/FileProperties.h"
#include "services/properties/PropertyNames.h"
#include "services/themes/Theme.h"
#include "support/Blanks.h"
#include "support/Calendar.h"
#include "support/Clock.h"
#include "support/UndoManager.h"
#include "views/controls/buttons/TollinButton.h"
#include "views/controls/fields/MiniCalendar.h"
#include "views/controls/fields/TollinField.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/properties/OptionPicker.h"
#include "views/properties/PlainTextButton.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The editor's header: the type's symbol and the key, small and secondary.
class EditorHeaderTitle : public QWidget {
public:
    EditorHeaderTitle(QString symbol, QString key, QWidget* parent)
        : QWidget(parent), m_symbol(std::move(symbol)), m_key(std::move(key))
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {int(ControlStyle::symbolSide(fontSize())) + 6 + metrics.horizontalAdvance(m_key), metrics.height()};
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const qreal side = ControlStyle::symbolSide(fontSize());
        const qreal middle = height() / 2.0;
        ControlStyle::drawSymbol(painter, m_symbol, QPointF(side / 2, middle), fontSize(), Theme::textSecondary);
        painter.setFont(font());
        painter.setPen(Theme::textSecondary.color());
        const QRectF text(side + 6, 0, std::max<qreal>(0, width() - side - 6), height());
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(m_key, Qt::ElideRight, int(text.width())));
    }

private:
    static double fontSize() { return ControlStyle::themeFontSize() - 2; }
    QString m_symbol;
    QString m_key;
};

} // namespace

PropertyEditor::PropertyEditor(PropertyColumn column, std::optional<PropertyValue> value, QString folder,
                               QStringList targets, QList<FileItem> items, UndoManager* undo,
                               std::function<void()> done, QWidget* parent)
    : QWidget(parent), m_column(std::move(column)), m_value(std::move(value)), m_folder(std::move(folder)),
      m_targets(std::move(targets)), m_items(std::move(items)), m_undo(undo), m_done(std::move(done))
{
    const PropertyType type = m_column.type;
    setFixedWidth(type == PropertyType::date ? dateWidth : otherWidth);
    if (type != PropertyType::select && type != PropertyType::list && m_value)
        m_text = m_value->textView();

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(padding, padding, padding, padding);
    stack->setSpacing(8);

    auto* header = Layouts::row(nullptr, 6);
    const QFont headerFont = ControlStyle::font(ControlStyle::themeFontSize() - 2, QFont::Medium);
    auto* title = new EditorHeaderTitle(PropertyTypes::symbol(type), m_column.key, this);
    title->setFont(headerFont);
    header->addWidget(title, 1);
    if (m_targets.size() >= 2) {
        auto* count = new QLabel(countText(), this);
        count->setFont(headerFont);
        QPalette palette = count->palette();
        palette.setColor(QPalette::WindowText, Theme::textTertiary.color());
        count->setPalette(palette);
        header->addWidget(count);
    }
    if (m_value || m_targets.size() >= 2) {
        m_clear = new PlainTextButton(QStringLiteral("Clear"), ColorToken::textTertiary, -2, this, QFont::Medium);
        connect(m_clear, &QAbstractButton::clicked, this, [this] { clear(); });
        header->addWidget(m_clear);
    }
    stack->addLayout(header);

    switch (type) {
    case PropertyType::text:
    case PropertyType::number: {
        const bool number = type == PropertyType::number;
        m_field = new TollinField(number ? QStringLiteral("Number") : QStringLiteral("Empty"), m_text,
                                  number ? Qt::AlignTrailing : Qt::AlignLeading, {}, true, this);
        connect(m_field, &TollinField::textChanged, this, [this](const QString& text) { m_text = text; });
        m_field->setOnSubmit([this] {
            save(m_text);
            if (m_done)
                m_done();
        });
        stack->addWidget(m_field);
        break;
    }
    case PropertyType::date: {
        auto* quick = Layouts::row(nullptr, 6);
        const std::pair<QString, int> days[] = {
            {QStringLiteral("Today"), 0}, {QStringLiteral("Tomorrow"), 1}, {QStringLiteral("Next Week"), 7}};
        for (const auto& [name, offset] : days) {
            auto* button = new TollinButton(name, TollinButtonStyle::Kind::chip, this);
            connect(button, &QAbstractButton::clicked, this, [this, offset] { quickDate(offset); });
            m_quick.append(button);
            quick->addWidget(button);
        }
        quick->addStretch(1);
        stack->addLayout(quick);
        m_calendar = new MiniCalendar(m_value ? m_value->dateView() : std::nullopt,
                                      [this](const QDateTime& day) { pickDay(day.date()); }, this);
        stack->addWidget(m_calendar, 0, Qt::AlignLeft);
        break;
    }
    case PropertyType::checkbox:
        break;
    case PropertyType::select:
    case PropertyType::list:
        m_picker = new OptionPicker(m_column, m_value, m_folder, m_items, m_undo,
                                    {[this] { return m_text; }, [this](const QString& text) { m_text = text; }},
                                    [this](const QString& option) { pick(option); }, this);
        stack->addWidget(m_picker);
        break;
    }
    ControlStyle::followTheme(this);
}

void PropertyEditor::setInputs(PropertyColumn column, std::optional<PropertyValue> value)
{
    m_column = std::move(column);
    m_value = std::move(value);
    if (m_picker)
        m_picker->setInputs(m_column, m_value);
    if (m_calendar)
        m_calendar->setSelection(m_value ? m_value->dateView() : std::nullopt);
}

QString PropertyEditor::countText() const
{
    return QStringLiteral("%1 files").arg(m_targets.size());
}

void PropertyEditor::save(const QString& typed)
{
    m_isCommitted = true;
    const QString trimmed = Blanks::trimmed(typed);
    std::optional<PropertyValue> value;
    if (!trimmed.isEmpty()) {
        const std::optional<double> number =
            m_column.type == PropertyType::number ? PropertyValue::parseNumber(trimmed) : std::nullopt;
        value = number ? PropertyValue::number(*number) : PropertyValue::text(trimmed);
    }
    FileProperties::shared().set(m_column.key, value, m_targets, m_undo);
}

void PropertyEditor::clear()
{
    m_isCommitted = true;
    FileProperties::shared().set(m_column.key, std::nullopt, m_targets, m_undo);
    if (m_done)
        m_done();
}

void PropertyEditor::quickDate(int days)
{
    const Calendar calendar = Calendar::current();
    writeDay(calendar.day(Clock::now()).addDays(days));
}

void PropertyEditor::pickDay(QDate day)
{
    writeDay(day);
}

void PropertyEditor::writeDay(QDate day)
{
    m_isCommitted = true;
    FileProperties::shared().set(m_column.key, PropertyValue::text(PropertyDays::format(day)), m_targets, m_undo);
    if (m_done)
        m_done();
}

void PropertyEditor::pick(const QString& option)
{
    FileProperties& store = FileProperties::shared();
    const QString key = m_column.key;
    store.update(m_folder, [&](FileProperties::FolderColumns& columns) {
        QStringList& declared = columns.options[key];
        if (!declared.contains(option))
            declared.append(option);
    });
    if (m_column.type == PropertyType::select) {
        m_isCommitted = true;
        store.set(key, PropertyValue::text(option), m_targets, m_undo);
        if (m_done)
            m_done();
        return;
    }
    QStringList options = m_value ? m_value->listView() : QStringList();
    if (options.contains(option))
        options.removeAll(option);
    else
        options.append(option);
    std::optional<PropertyValue> value;
    if (!options.isEmpty())
        value = PropertyValue::list(options);
    // Until the host passes the new value, toggles start from the value
    // written, and once the write answers from what the store holds for the
    // first target (its old value when the write failed).
    QPointer<PropertyEditor> self(this);
    store.set(key, value, m_targets, m_undo, [self, key] {
        if (!self)
            return;
        const FileProperties::Properties stored = FileProperties::shared().values().value(self->m_targets.value(0));
        self->showPicked(key, stored.contains(key) ? std::optional<PropertyValue>(stored.value(key)) : std::nullopt);
    });
    showPicked(key, value);
}

void PropertyEditor::showPicked(const QString& key, const std::optional<PropertyValue>& value)
{
    m_value = value;
    m_text.clear();
    if (m_picker) {
        m_picker->setInputs(PropertyColumn::make(key, m_folder, m_items), m_value);
        m_picker->refresh();
    }
}

void PropertyEditor::disappear()
{
    if (m_hasDisappeared)
        return;
    m_hasDisappeared = true;
    if (m_isCommitted || (m_column.type != PropertyType::text && m_column.type != PropertyType::number))
        return;
    const QString stored = m_value ? m_value->textView() : QString();
    if (m_text != stored)
        save(m_text);
}

void PropertyEditor::paintEvent(QPaintEvent*)
{
}

void PropertyEditor::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        disappear();
}
