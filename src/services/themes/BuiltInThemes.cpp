#include "services/themes/BuiltInThemes.h"

using namespace Qt::StringLiterals;

namespace BuiltInThemes {

namespace {

// One colour slot of a theme: its key, then the light and the dark colour.
struct Row {
    QString key;
    QString light;
    QString dark;
};

ThemeDefinition make(const QString& name, std::initializer_list<Row> rows, std::optional<QStringList> terminalLight = std::nullopt,
                     std::optional<QStringList> terminalDark = std::nullopt)
{
    ThemeDefinition theme;
    theme.name = name;
    QMap<QString, QString> light;
    QMap<QString, QString> dark;
    for (const Row& row : rows) {
        light.insert(row.key, row.light);
        dark.insert(row.key, row.dark);
    }
    theme.light = std::move(light);
    theme.dark = std::move(dark);
    if (terminalLight || terminalDark)
        theme.terminal = ThemeDefinition::Terminal{std::move(terminalLight), std::move(terminalDark)};
    return theme;
}

const QStringList& tollinLightTerminal()
{
    static const QStringList colors{
        u"#1B1B1F"_s, u"#C62828"_s, u"#2E7D32"_s, u"#B26A00"_s,
        u"#3F4BC2"_s, u"#8E44AD"_s, u"#00838F"_s, u"#6B6F76"_s,
        u"#9CA0A8"_s, u"#E53935"_s, u"#43A047"_s, u"#C77C02"_s,
        u"#5E6AD2"_s, u"#AB47BC"_s, u"#0097A7"_s, u"#1B1B1F"_s,
    };
    return colors;
}

const QStringList& tollinDarkTerminal()
{
    static const QStringList colors{
        u"#2A2A30"_s, u"#E5484D"_s, u"#4CC38A"_s, u"#F2C94C"_s,
        u"#8B93F0"_s, u"#C084FC"_s, u"#4FB3D9"_s, u"#D0D0D6"_s,
        u"#5C616B"_s, u"#FF6B6F"_s, u"#6EE7A8"_s, u"#FFE08A"_s,
        u"#A9B0F5"_s, u"#D8B4FE"_s, u"#7DD3FC"_s, u"#EDEDEF"_s,
    };
    return colors;
}

const QStringList& nordDarkTerminal()
{
    static const QStringList colors{
        u"#3B4252"_s, u"#BF616A"_s, u"#A3BE8C"_s, u"#EBCB8B"_s,
        u"#81A1C1"_s, u"#B48EAD"_s, u"#88C0D0"_s, u"#E5E9F0"_s,
        u"#4C566A"_s, u"#BF616A"_s, u"#A3BE8C"_s, u"#EBCB8B"_s,
        u"#81A1C1"_s, u"#B48EAD"_s, u"#8FBCBB"_s, u"#ECEFF4"_s,
    };
    return colors;
}

const QStringList& draculaDarkTerminal()
{
    static const QStringList colors{
        u"#21222C"_s, u"#FF5555"_s, u"#50FA7B"_s, u"#F1FA8C"_s,
        u"#BD93F9"_s, u"#FF79C6"_s, u"#8BE9FD"_s, u"#F8F8F2"_s,
        u"#6272A4"_s, u"#FF6E6E"_s, u"#69FF94"_s, u"#FFFFA5"_s,
        u"#D6ACFF"_s, u"#FF92DF"_s, u"#A4FFFF"_s, u"#FFFFFF"_s,
    };
    return colors;
}

const QStringList& solarizedTerminal()
{
    static const QStringList colors{
        u"#073642"_s, u"#DC322F"_s, u"#859900"_s, u"#B58900"_s,
        u"#268BD2"_s, u"#D33682"_s, u"#2AA198"_s, u"#EEE8D5"_s,
        u"#002B36"_s, u"#CB4B16"_s, u"#586E75"_s, u"#657B83"_s,
        u"#839496"_s, u"#6C71C4"_s, u"#93A1A1"_s, u"#FDF6E3"_s,
    };
    return colors;
}

const QStringList& catppuccinLightTerminal()
{
    static const QStringList colors{
        u"#5C5F77"_s, u"#D20F39"_s, u"#40A02B"_s, u"#DF8E1D"_s,
        u"#1E66F5"_s, u"#EA76CB"_s, u"#179299"_s, u"#ACB0BE"_s,
        u"#6C6F85"_s, u"#D20F39"_s, u"#40A02B"_s, u"#DF8E1D"_s,
        u"#1E66F5"_s, u"#EA76CB"_s, u"#179299"_s, u"#BCC0CC"_s,
    };
    return colors;
}

const QStringList& catppuccinDarkTerminal()
{
    static const QStringList colors{
        u"#45475A"_s, u"#F38BA8"_s, u"#A6E3A1"_s, u"#F9E2AF"_s,
        u"#89B4FA"_s, u"#F5C2E7"_s, u"#94E2D5"_s, u"#BAC2DE"_s,
        u"#585B70"_s, u"#F38BA8"_s, u"#A6E3A1"_s, u"#F9E2AF"_s,
        u"#89B4FA"_s, u"#F5C2E7"_s, u"#94E2D5"_s, u"#A6ADC8"_s,
    };
    return colors;
}

} // namespace

const ThemeDefinition& tollin()
{
    static const ThemeDefinition theme = make(u"Tollin"_s,
                                              {
                                                  {u"background"_s, u"#FFFFFF"_s, u"#101012"_s},
                                                  {u"sidebar"_s, u"#F7F7F8"_s, u"#0B0B0D"_s},
                                                  {u"elevated"_s, u"#FFFFFF"_s, u"#1A1A1E"_s},
                                                  {u"text"_s, u"#1B1B1F"_s, u"#EDEDEF"_s},
                                                  {u"textSecondary"_s, u"#6B6F76"_s, u"#8A8F98"_s},
                                                  {u"textTertiary"_s, u"#9CA0A8"_s, u"#5C616B"_s},
                                                  {u"accent"_s, u"#5E6AD2"_s, u"#7C85E0"_s},
                                                  {u"selection"_s, u"#5E6AD224"_s, u"#5E6AD22E"_s},
                                              }, tollinLightTerminal(), tollinDarkTerminal());
    return theme;
}

const ThemeDefinition& paper()
{
    static const ThemeDefinition theme = make(u"Paper"_s,
                                              {
                                                  {u"background"_s, u"#FFFFFF"_s, u"#191919"_s},
                                                  {u"sidebar"_s, u"#F7F7F5"_s, u"#202020"_s},
                                                  {u"elevated"_s, u"#FFFFFF"_s, u"#252525"_s},
                                                  {u"text"_s, u"#37352F"_s, u"#E3E2E0"_s},
                                                  {u"textSecondary"_s, u"#787774"_s, u"#9B9A97"_s},
                                                  {u"textTertiary"_s, u"#A5A29C"_s, u"#5F5E5B"_s},
                                                  {u"accent"_s, u"#2383E2"_s, u"#529CCA"_s},
                                              });
    return theme;
}

const ThemeDefinition& nord()
{
    static const ThemeDefinition theme = make(u"Nord"_s,
                                              {
                                                  {u"background"_s, u"#ECEFF4"_s, u"#2E3440"_s},
                                                  {u"sidebar"_s, u"#E5E9F0"_s, u"#292E39"_s},
                                                  {u"elevated"_s, u"#F5F7FA"_s, u"#3B4252"_s},
                                                  {u"text"_s, u"#2E3440"_s, u"#ECEFF4"_s},
                                                  {u"textSecondary"_s, u"#4C566A"_s, u"#A3ACBC"_s},
                                                  {u"textTertiary"_s, u"#7B88A1"_s, u"#616E88"_s},
                                                  {u"accent"_s, u"#5E81AC"_s, u"#88C0D0"_s},
                                              }, std::nullopt, nordDarkTerminal());
    return theme;
}

const ThemeDefinition& dracula()
{
    static const ThemeDefinition theme = make(u"Dracula"_s,
                                              {
                                                  {u"background"_s, u"#FFFBEB"_s, u"#282A36"_s},
                                                  {u"sidebar"_s, u"#F7F2DC"_s, u"#21222C"_s},
                                                  {u"elevated"_s, u"#FFFDF4"_s, u"#343746"_s},
                                                  {u"text"_s, u"#1F1F1F"_s, u"#F8F8F2"_s},
                                                  {u"textSecondary"_s, u"#6C664B"_s, u"#BDBFCA"_s},
                                                  {u"textTertiary"_s, u"#8F8970"_s, u"#6272A4"_s},
                                                  {u"accent"_s, u"#644AC9"_s, u"#BD93F9"_s},
                                              }, std::nullopt, draculaDarkTerminal());
    return theme;
}

const ThemeDefinition& solarized()
{
    static const ThemeDefinition theme = make(u"Solarized"_s,
                                              {
                                                  {u"background"_s, u"#FDF6E3"_s, u"#002B36"_s},
                                                  {u"sidebar"_s, u"#EEE8D5"_s, u"#00232C"_s},
                                                  {u"elevated"_s, u"#FDF6E3"_s, u"#073642"_s},
                                                  {u"text"_s, u"#073642"_s, u"#EEE8D5"_s},
                                                  {u"textSecondary"_s, u"#586E75"_s, u"#93A1A1"_s},
                                                  {u"textTertiary"_s, u"#839496"_s, u"#839496"_s},
                                                  {u"accent"_s, u"#268BD2"_s, u"#268BD2"_s},
                                              }, solarizedTerminal(), solarizedTerminal());
    return theme;
}

const ThemeDefinition& catppuccin()
{
    static const ThemeDefinition theme = make(u"Catppuccin"_s,
                                              {
                                                  {u"background"_s, u"#EFF1F5"_s, u"#1E1E2E"_s},
                                                  {u"sidebar"_s, u"#E6E9EF"_s, u"#181825"_s},
                                                  {u"elevated"_s, u"#F7F8FA"_s, u"#313244"_s},
                                                  {u"text"_s, u"#4C4F69"_s, u"#CDD6F4"_s},
                                                  {u"textSecondary"_s, u"#6C6F85"_s, u"#A6ADC8"_s},
                                                  {u"textTertiary"_s, u"#9CA0B0"_s, u"#6C7086"_s},
                                                  {u"accent"_s, u"#8839EF"_s, u"#CBA6F7"_s},
                                              }, catppuccinLightTerminal(), catppuccinDarkTerminal());
    return theme;
}

const QList<ThemeDefinition>& all()
{
    static const QList<ThemeDefinition> themes{tollin(), paper(), nord(), dracula(), solarized(), catppuccin()};
    return themes;
}

QString baseName()
{
    return QStringLiteral("Tollin");
}

} // namespace BuiltInThemes
