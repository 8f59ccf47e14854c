#pragma once

#include <QString>
#include <QWidget>

class SettingsLabel;

// A settings row that only informs: a symbol, a title and a detail that
// wraps and can be selected and copied.
class InfoRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int insetX = 14;
    static constexpr int insetY = 10;
    static constexpr int spacing = 12;
    static constexpr qreal symbolSize = 13;

    InfoRow(QString symbol, QString title, QString detail, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    const QString& detail() const { return m_detail; }
    SettingsLabel* detailLabel() const { return m_detailLabel; }

private:
    QString m_title;
    QString m_detail;
    SettingsLabel* m_detailLabel;
};
