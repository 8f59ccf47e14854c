// The texts of a sheet, from made to laid out in a card 540 points wide: the
// welcome sheet's fifteen texts (its title, lines and the keys' descriptions)
// as the program's settings texts (BM_SheetTexts), beside the same texts as
// plain word-wrapping QLabels (BM_SheetTextsQLabel, the toolkit's own
// figure). A settings text shapes its text once and breaks it into lines for
// each width a layout asks; a QLabel lays the whole text out anew for each of
// its five to seven answers. Target: at most 0.6× the QLabels' figure.
#include "BenchSupport.h"

#include "views/controls/style/ControlStyle.h"
#include "views/customize/SettingsText.h"
#include "views/help/WelcomePanel.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

constexpr int sheetWidth = 540;

QStringList sheetTexts()
{
    QStringList texts{QStringLiteral("Welcome to Tollin"),
                      QStringLiteral("A keyboard-first file manager. Everything is a command away."),
                      QStringLiteral("Keys worth knowing"),
                      QStringLiteral("Optional"),
                      QStringLiteral("Use Tollin for “Show in File Manager”"),
                      QStringLiteral("Other apps' Show in Folder opens Tollin instead. Change it any time in Customize."),
                      QStringLiteral("Reopen this from Help ▸ Welcome to Tollin.")};
    for (const auto& [key, description] : WelcomePanel::keys())
        texts.append(description);
    return texts;
}

// Makes the texts in a column of the sheet's width and lays them out.
void layOut(benchmark::State& state, const std::function<QLabel*(const QString&, QWidget*)>& make)
{
    const QStringList texts = sheetTexts();
    for (auto _ : state) {
        QWidget card;
        auto* column = new QVBoxLayout(&card);
        for (const QString& text : texts)
            column->addWidget(make(text, &card));
        card.setFixedWidth(sheetWidth);
        card.resize(sheetWidth, column->totalHeightForWidth(sheetWidth));
        column->activate();
        benchmark::DoNotOptimize(card.height());
    }
}

void BM_SheetTexts(benchmark::State& state)
{
    layOut(state, [](const QString& text, QWidget* parent) {
        return new SettingsLabel(text, 0, QFont::Normal, Theme::textSecondary, SettingsLabel::Lines::wrap, parent);
    });
}

void BM_SheetTextsQLabel(benchmark::State& state)
{
    layOut(state, [](const QString& text, QWidget* parent) {
        auto* label = new QLabel(text, parent);
        label->setFont(ControlStyle::font(ControlStyle::themeFontSize(), QFont::Normal));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        return label;
    });
}

} // namespace

BENCHMARK(BM_SheetTexts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SheetTextsQLabel)->Unit(benchmark::kMicrosecond);
