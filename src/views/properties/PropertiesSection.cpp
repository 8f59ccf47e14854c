#include "views/properties/PropertiesSection.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "services/properties/PropertyNames.h"
#include "services/themes/Theme.h"
#include "support/UndoManager.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/popovers/PopoverAnchor.h"
#include "views/controls/popovers/PopupChrome.h"
#include "views/controls/popovers/PopupPanel.h"
#include "views/controls/style/ControlStyle.h"
#include "views/properties/AddPropertyForm.h"
#include "views/properties/PropertyEditor.h"
#include "views/properties/PropertyValueView.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// The value half of a property row: the value on the hover colour while the pointer is over it.
class PropertyValueButton : public HoverButton {
public:
    explicit PropertyValueButton(QWidget* parent) : HoverButton(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(PropertyRow::rowHeight);
    }
    QSize sizeHint() const override { return {60, PropertyRow::rowHeight}; }
    QSize minimumSizeHint() const override { return {0, PropertyRow::rowHeight}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!isHovering())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ControlStyle::fillShape(painter, rect(), 5, Theme::hover);
    }
};

// A property row's label: the key with its type's symbol.
class PropertyRowLabel : public QWidget {
public:
    PropertyRowLabel(QString title, QString symbol, QWidget* parent)
        : QWidget(parent), m_title(std::move(title)), m_symbol(std::move(symbol))
    {
        setFixedWidth(PropertyRow::labelWidth);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setToolTip(ControlStyle::nameTooltip(m_title));
    }
    void setSymbol(const QString& symbol)
    {
        m_symbol = symbol;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        PropertyLabelStyle::paint(painter, rect(), m_title, m_symbol, Theme::textTertiary);
    }

private:
    QString m_title;
    QString m_symbol;
};

} // namespace

namespace PropertyLabelStyle {

QFont font()
{
    return ControlStyle::font(ControlStyle::themeFontSize() - 1);
}

void paint(QPainter& painter, const QRectF& rect, const QString& title, const QString& symbol, const QColor& colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal middle = rect.center().y();
    ControlStyle::drawSymbol(painter, symbol, QPointF(rect.left() + symbolColumn / 2.0, middle), 10, colour);
    const QFont labelFont = font();
    painter.setFont(labelFont);
    painter.setPen(colour);
    const QRectF text(rect.left() + symbolColumn + spacing, rect.top(),
                      std::max<qreal>(0, rect.width() - symbolColumn - spacing), rect.height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(labelFont).elidedText(title, Qt::ElideRight, text.width()));
    painter.restore();
}

} // namespace PropertyLabelStyle

PropertyRow::PropertyRow(PropertyColumn column, std::optional<PropertyValue> value, QString folder, QString url,
                         QList<FileItem> items, UndoManager* undo, QWidget* parent)
    : QWidget(parent), m_column(std::move(column)), m_value(std::move(value)), m_folder(std::move(folder)),
      m_url(std::move(url)), m_items(std::move(items)), m_undo(undo)
{
    auto* row = Layouts::row(this, 8);
    row->addWidget(new PropertyRowLabel(m_column.key, PropertyTypes::symbol(m_column.type), this));
    m_button = new PropertyValueButton(this);
    auto* inside = new QHBoxLayout(m_button);
    inside->setContentsMargins(6, 0, 6, 0);
    m_view = new PropertyValueView(m_column, shownValue(), QStringLiteral("Empty"), m_button);
    inside->addWidget(m_view, 1, Qt::AlignVCenter);
    row->addWidget(m_button, 1);
    m_button->setAccessibleName(m_column.key);

    m_popover = tollinPopover(m_button, false, [this]() -> QWidget* {
        return new PropertyEditor(m_column, shownValue(), m_folder, {m_url}, m_items, m_undo,
                                  [this] { setEditing(false); });
    });
    connect(m_button, &QAbstractButton::clicked, this, &PropertyRow::activate);
    ControlStyle::followTheme(this, [this] { m_view->setFont(ControlStyle::font(ControlStyle::themeFontSize())); });
}

std::optional<PropertyValue> PropertyRow::shownValue() const
{
    if (m_column.type != PropertyType::checkbox && m_value && m_value->textView().isEmpty())
        return std::nullopt;
    return m_value;
}

void PropertyRow::set(PropertyColumn column, std::optional<PropertyValue> value, QList<FileItem> items)
{
    const bool typeChanged = column.type != m_column.type;
    m_column = std::move(column);
    m_value = std::move(value);
    m_items = std::move(items);
    m_view->set(m_column, shownValue());
    if (typeChanged)
        if (auto* label = dynamic_cast<PropertyRowLabel*>(layout()->itemAt(0)->widget()))
            label->setSymbol(PropertyTypes::symbol(m_column.type));
    if (PropertyEditor* open = editor())
        open->setInputs(m_column, shownValue());
}

bool PropertyRow::isEditing() const
{
    return m_popover->isPresented();
}

void PropertyRow::setEditing(bool editing)
{
    m_popover->setPresented(editing);
}

PropertyEditor* PropertyRow::editor() const
{
    if (!m_popover->panel())
        return nullptr;
    return qobject_cast<PropertyEditor*>(m_popover->panel()->chrome()->content());
}

void PropertyRow::activate()
{
    if (m_column.type != PropertyType::checkbox) {
        setEditing(true);
        return;
    }
    FileProperties::shared().set(m_column.key, PropertyValue::boolean(!PropertyValueView::isChecked(m_value)), {m_url},
                                 m_undo);
}

void PropertyRow::paintEvent(QPaintEvent*)
{
}

AddPropertyRow::AddPropertyRow(QString folder, Binding<bool> isOpen, std::function<void(const QString&)> onAdd,
                               QWidget* parent)
    : HoverButton(parent), m_folder(std::move(folder)), m_isOpen(std::move(isOpen)), m_onAdd(std::move(onAdd))
{
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Add a property"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_popover = tollinPopover(this, false, [this]() -> QWidget* {
        auto* content = new QWidget;
        content->setFixedWidth(popoverWidth);
        auto* stack = new QVBoxLayout(content);
        stack->setContentsMargins(10, 10, 10, 10);
        stack->setSpacing(6);
        auto* heading = new QLabel(QStringLiteral("Add a property"), content);
        heading->setFont(ControlStyle::font(ControlStyle::themeFontSize() - 2, QFont::Medium));
        QPalette palette = heading->palette();
        palette.setColor(QPalette::WindowText, Theme::textTertiary.color());
        heading->setPalette(palette);
        stack->addWidget(heading);
        stack->addWidget(new AddPropertyForm(m_folder, [this](const QString& key) {
            m_isOpen.set(false);
            m_popover->setPresented(false);
            if (m_onAdd)
                m_onAdd(key);
        }, content));
        return content;
    });
    connect(m_popover, &PopoverAnchor::presentedChanged, this, [this](bool presented) {
        if (m_isOpen.get() != presented)
            m_isOpen.set(presented);
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        m_isOpen.set(true);
        refresh();
    });
    ControlStyle::followTheme(this);
}

void AddPropertyRow::refresh()
{
    m_popover->setPresented(m_isOpen.get());
}

QSize AddPropertyRow::sizeHint() const
{
    const qreal text = QFontMetricsF(PropertyLabelStyle::font()).horizontalAdvance(QStringLiteral("Add a property"));
    return {int(std::ceil(PropertyLabelStyle::symbolColumn + PropertyLabelStyle::spacing + text)), PropertyRow::rowHeight};
}

void AddPropertyRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PropertyLabelStyle::paint(painter, rect(), QStringLiteral("Add a property"), QStringLiteral("plus"),
                              isHovering() ? Theme::textSecondary.color() : Theme::textTertiary.color());
}

PropertiesSection::PropertiesSection(WindowState& window, FileItem item, Binding<bool> isAdding, QWidget* parent)
    : QWidget(parent), m_window(window), m_item(std::move(item)), m_isAdding(std::move(isAdding))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_stack = new QVBoxLayout(this);
    // The line under the section lies in the bottom margin's last point.
    m_stack->setContentsMargins(10, 8, 10, 8 + 1);
    m_stack->setSpacing(1);
    m_addRow = new AddPropertyRow(folder(),
                                  {[this] { return m_isAdding.get(); },
                                   [this](const bool& adding) {
                                       if (m_isAdding.get() == adding)
                                           return;
                                       m_isAdding.set(adding);
                                       scheduleRefresh();
                                   }},
                                  [this](const QString& key) { added(key); }, this);
    m_stack->addWidget(m_addRow);

    FileProperties& store = FileProperties::shared();
    connect(&store, &FileProperties::revisionChanged, this, &PropertiesSection::scheduleRefresh);
    connect(&store, &FileProperties::valuesChanged, this, &PropertiesSection::scheduleRefresh);
    connect(&store, &FileProperties::foldersChanged, this, &PropertiesSection::scheduleRefresh);
    ControlStyle::followTheme(this, [this] { update(); });
    refresh();
    // At the next turn: the window draws what it shows now first (a thread
    // woken for the read may take its turn from the window's).
    QTimer::singleShot(0, this, &PropertiesSection::load);
}

PropertiesSection::~PropertiesSection()
{
    m_load.cancel();
}

QString PropertiesSection::folder() const
{
    const qsizetype slash = m_item.url.lastIndexOf(u'/');
    if (slash <= 0)
        return QStringLiteral("/");
    return m_item.url.left(slash);
}

QList<FileItem> PropertiesSection::paneItems() const
{
    const TabState::Pane pane = m_window.activeTab()->activePane();
    return pane ? pane->items() : QList<FileItem>();
}

void PropertiesSection::setItem(const FileItem& item)
{
    const bool reload = item.url != m_item.url || item.modified != m_item.modified;
    m_item = item;
    if (reload)
        load();
}

void PropertiesSection::load()
{
    m_load.cancel();
    m_load = CancelFlag();
    // The store publishes on the main thread; a cancelled load publishes nothing.
    FileProperties::shared().load({m_item}, m_load);
}

void PropertiesSection::setAdding(bool adding)
{
    m_isAdding.set(adding);
    refresh();
}

QStringList PropertiesSection::listedKeys(const QStringList& shown, const FileProperties::Properties& values)
{
    QStringList keys;
    for (const QString& key : shown)
        if (values.contains(key) && !keys.contains(key))
            keys.append(key);
    QStringList others;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (!keys.contains(it.key()))
            others.append(it.key());
    std::sort(others.begin(), others.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    return keys + others;
}

QList<PropertyRow*> PropertiesSection::rows() const
{
    QList<PropertyRow*> result;
    for (const QString& key : m_order)
        result.append(m_rows.value(key));
    return result;
}

void PropertiesSection::scheduleRefresh()
{
    m_refresh.schedule();
}

void PropertiesSection::refresh()
{
    FileProperties& store = FileProperties::shared();
    const QString folderKey = folder();
    const QList<FileItem> items = paneItems();
    const FileProperties::Properties values = store.values().value(m_item.url);
    const QStringList keys = listedKeys(store.columns(folderKey).shown, values);
    UndoManager* undo = m_window.undoManager;

    // Rows belong to their key: a kept key keeps its row and its open editor.
    QMap<QString, PropertyRow*> kept;
    for (const QString& key : keys) {
        const PropertyColumn column = PropertyColumn::make(key, folderKey, items);
        const PropertyValue value = values.value(key);
        if (PropertyRow* existing = m_rows.take(key)) {
            existing->set(column, value, items);
            kept.insert(key, existing);
        } else {
            auto* row = new PropertyRow(column, value, folderKey, m_item.url, items, undo, this);
            kept.insert(key, row);
        }
    }
    for (PropertyRow* row : std::as_const(m_rows)) {
        m_stack->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_rows = kept;
    m_order = keys;
    for (int i = 0; i < keys.size(); ++i) {
        PropertyRow* row = m_rows.value(keys[i]);
        m_stack->removeWidget(row);
        m_stack->insertWidget(i, row);
        row->show();
    }

    // Only the row just added opens its editor by itself, and only for an empty text.
    if (m_justAdded) {
        if (PropertyRow* row = m_rows.value(*m_justAdded)) {
            m_justAdded.reset();
            const std::optional<PropertyValue>& value = row->value();
            if (row->column().type != PropertyType::checkbox && value && value->isText()
                && value->textValue().isEmpty()) {
                QPointer<PropertyRow> opening(row);
                QTimer::singleShot(0, this, [opening] {
                    if (opening)
                        opening->setEditing(true);
                });
            }
        }
    }

    const bool shown = !keys.isEmpty() || m_isAdding.get();
    setVisible(shown);
    updateGeometry();
    // The add popover opens once the row has its place.
    QTimer::singleShot(0, m_addRow, [row = m_addRow] { row->refresh(); });
}

void PropertiesSection::added(const QString& key)
{
    const QList<FileItem> items = paneItems();
    const PropertyType type = FileProperties::shared().type(key, folder(), items);
    const PropertyValue start = type == PropertyType::checkbox ? PropertyValue::boolean(true) : PropertyValue::text({});
    m_justAdded = key;
    FileProperties::shared().set(key, start, {m_item.url}, m_window.undoManager);
    scheduleRefresh();
}

void PropertiesSection::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), Theme::border.color());
}
