#pragma once

#include "DrawnTexts.h"

#include <QApplication>
#include <QToolTip>
#include <QWidget>
#include <gtest/gtest.h>

// The runs of text the platform's tooltip draws for `text`, shown over
// `anchor`, and where they are drawn: what a user sees of a tooltip, after
// Qt's own guess of whether the text is markup.
inline QList<DrawnTexts::Run> shownTooltipRuns(const QString& text, QWidget& anchor)
{
    QToolTip::showText(anchor.mapToGlobal(QPoint(anchor.width() / 2, anchor.height() / 2)), text, &anchor);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible()) {
            DrawnTexts device(widget->size());
            widget->render(&device, {}, {}, QWidget::DrawChildren);
            QToolTip::hideText();
            return device.runs();
        }
    }
    ADD_FAILURE() << "no tooltip";
    return {};
}

// The lines the platform's tooltip draws for `text` (runs on one baseline joined).
inline QStringList shownTooltip(const QString& text, QWidget& anchor)
{
    QToolTip::showText(anchor.mapToGlobal(QPoint(anchor.width() / 2, anchor.height() / 2)), text, &anchor);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible()) {
            const QStringList lines = DrawnTexts::textsOf(*widget);
            QToolTip::hideText();
            return lines;
        }
    }
    ADD_FAILURE() << "no tooltip";
    return {};
}
