#include "services/terminal/TerminalSession.h"

#include "platform/appearance/ApplicationAppearance.h"
#include "platform/terminal/ProcessInfo.h"
#include "services/notes/LinkUpdater.h"
#include "services/themes/ThemeStore.h"
#include "support/Paths.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <clocale>
#include <locale.h>
#include <pwd.h>
#include <unistd.h>

namespace {

constexpr int terminalFontSize = 12;
constexpr double selectionOpacity = 0.3;
const QColor missingTokenColor = QColor::fromRgbF(1, 0, 1, 1);

QString loginShell()
{
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_shell && *entry->pw_shell)
        return QString::fromLocal8Bit(entry->pw_shell);
    return QStringLiteral("/bin/sh");
}

bool localeInstalled(const char* name)
{
    const locale_t locale = ::newlocale(LC_ALL_MASK, name, locale_t(nullptr));
    if (!locale)
        return false;
    ::freelocale(locale);
    return true;
}

int graphemeCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// Whether the character that starts at `index` needs no quotes: a letter or a
// number (by its first scalar), or one of "/", ".", "_", "-", "~".
bool plainShellCharacter(const QString& text, qsizetype index)
{
    const char32_t scalar = text.at(index).isHighSurrogate() && index + 1 < text.size()
                                ? QChar::surrogateToUcs4(text.at(index), text.at(index + 1))
                                : text.at(index).unicode();
    if (QChar::isLetter(scalar) || QChar::isNumber(scalar))
        return true;
    return scalar == U'/' || scalar == U'.' || scalar == U'_' || scalar == U'-' || scalar == U'~';
}

QString quoteForShell(const QString& text)
{
    bool plain = true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (plain && start < text.size()) {
        plain = plainShellCharacter(text, start);
        const qsizetype next = finder.toNextBoundary();
        if (next <= start)
            break;
        start = next;
    }
    if (plain)
        return text;
    QString quoted = QStringLiteral("'");
    for (const QChar c : text) {
        if (c == u'\'')
            quoted += QStringLiteral("'\\''");
        else
            quoted += c;
    }
    quoted += u'\'';
    return quoted;
}

// The C0 controls, DEL and the C1 controls (U+0080–U+009F, which a terminal
// reading UTF-8 obeys as it does their escape forms: U+009B starts a control
// sequence).
bool isControlCharacter(QChar c)
{
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
}

// A name as `cat -v` shows it: each C0 control and DEL in caret notation
// ("^C", "^\", "^?"), each C1 control as "M-" and the caret form of its low
// seven bits ("M-^[" for U+009B); readable in any font and on one line.
QString inCaretNotation(const QString& name)
{
    QString shown;
    shown.reserve(name.size());
    for (const QChar c : name) {
        if (!isControlCharacter(c)) {
            shown += c;
            continue;
        }
        if (c.unicode() >= 0x80)
            shown += QStringLiteral("M-");
        shown += u'^';
        shown += QChar((c.unicode() & 0x7F) ^ 0x40);
    }
    return shown;
}

QColor tokenColor(const QMap<ColorToken, RGBA>& colors, ColorToken token)
{
    const auto it = colors.constFind(token);
    if (it == colors.constEnd())
        return missingTokenColor;
    return QColor::fromRgbF(float(it->red), float(it->green), float(it->blue), float(it->alpha));
}

} // namespace

TerminalSession::TerminalSession(const QString& folder, QObject* parent)
    : QObject(parent)
    , m_id(QUuid::createUuid())
{
    connect(&m_terminal, &TerminalEmulator::processTerminated, this, [this](std::optional<int>) {
        // The handler runs on a later turn, as set at that moment.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (onExit)
                    onExit();
            },
            Qt::QueuedConnection);
    });
    applyTheme();
    const QProcessEnvironment inherited = QProcessEnvironment::systemEnvironment();
    m_terminal.startProcess(shell(inherited), {QStringLiteral("-l")}, environment(inherited), std::nullopt,
                            folder);
}

TerminalSession::~TerminalSession()
{
    delete view.data();
}

void TerminalSession::setFollowsPane(bool follows)
{
    if (m_followsPane == follows)
        return;
    m_followsPane = follows;
    emit followsPaneChanged();
}

QString TerminalSession::shell(const QProcessEnvironment& environment)
{
    if (environment.contains(QStringLiteral("SHELL")))
        return environment.value(QStringLiteral("SHELL"));
    return loginShell();
}

QStringList TerminalSession::environment(const QProcessEnvironment& inherited)
{
    QProcessEnvironment environment = inherited;
    environment.insert(QStringLiteral("TERM"), QStringLiteral("xterm-256color"));
    environment.insert(QStringLiteral("COLORTERM"), QStringLiteral("truecolor"));
    environment.insert(QStringLiteral("TERM_PROGRAM"), QStringLiteral("Tollin"));
    if (!environment.contains(QStringLiteral("LANG")))
        environment.insert(QStringLiteral("LANG"), localeInstalled("en_US.UTF-8") ? QStringLiteral("en_US.UTF-8")
                                                                                  : QStringLiteral("C.UTF-8"));
    return environment.toStringList();
}

void TerminalSession::applyTheme()
{
    const bool dark = ApplicationAppearance::shared().isDark();
    const ResolvedTheme theme = ThemeStore::active();
    applyTheme(dark ? theme.dark : theme.light);
}

void TerminalSession::applyTheme(const Palette& palette)
{
    const QMap<ColorToken, RGBA>& colors = palette.colors;
    const QList<RGBA>& ansi = palette.ansi;
    QFont font;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(terminalFontSize);
    font.setWeight(QFont::Normal);
    m_terminal.setFont(font);

    m_terminal.setBackgroundColor(tokenColor(colors, ColorToken::background));
    m_terminal.setForegroundColor(tokenColor(colors, ColorToken::text));
    m_terminal.setCaretColor(tokenColor(colors, ColorToken::accent));
    QColor selection = tokenColor(colors, ColorToken::accent);
    selection.setAlphaF(float(selectionOpacity));
    m_terminal.setSelectedTextBackgroundColor(selection);

    if (ansi.size() == 16) {
        std::array<QRgba64, 16> standard{};
        for (qsizetype i = 0; i < 16; ++i) {
            const RGBA& c = ansi[i];
            standard[size_t(i)] = QRgba64::fromRgba64(quint16(c.red * 65535), quint16(c.green * 65535),
                                                      quint16(c.blue * 65535), 65535);
        }
        m_terminal.installColors(standard);
    }
}

std::optional<QString> TerminalSession::currentDirectory() const
{
    const PseudoTerminal* child = m_terminal.process();
    if (!child || child->pid() <= 0)
        return std::nullopt;
    return ProcessInfo::currentDirectory(child->pid());
}

bool TerminalSession::isIdle() const
{
    const PseudoTerminal* child = m_terminal.process();
    if (!child || child->pid() <= 0)
        return false;
    std::optional<bool> busy = ProcessInfo::hasChildren(child->pid());
    if (!busy) {
        // Without the children list: a foreground job other than the shell is a running command.
        const std::optional<pid_t> foreground = child->foregroundProcessGroup();
        busy = foreground && *foreground != child->pid();
    }
    if (*busy)
        return false;
    return !m_terminal.lineHasInput();
}

std::expected<void, Error> TerminalSession::changeDirectory(const QString& to)
{
    // Every form of the command is made of the target's path (the home
    // folder's "~" stands for a part of it), so the path decides.
    const QString target = Paths::normalized(to);
    if (std::ranges::any_of(target, isControlCharacter))
        return std::unexpected(Error{QStringLiteral("can’t cd to “%1”: its path holds a control character")
                                         .arg(inCaretNotation(Paths::fileName(target)))});
    const std::optional<QString> from = currentDirectory();
    const QString text = shortestPath(target, from);
    if (PseudoTerminal* child = m_terminal.process())
        child->write(" cd " + Paths::encoded(text) + '\r');
    return {};
}

QString TerminalSession::shortestPath(const QString& to, const std::optional<QString>& from)
{
    const QString target = Paths::normalized(to);
    const QString home = Paths::normalized(QDir::homePath());

    QStringList candidates{quoteForShell(target)};
    if (target == home)
        candidates.append(QStringLiteral("~"));
    if (home != u'/' && target.startsWith(home + u'/'))
        candidates.append(QStringLiteral("~/") + quoteForShell(target.mid(home.size() + 1)));
    if (from) {
        const QString relative = LinkUpdater::relativePath(Paths::normalized(*from), target);
        const qsizetype climbs = relative.split(u'/').count(QStringLiteral(".."));
        if (!relative.isEmpty() && climbs < 3) {
            // A name that begins with "-" or "~" would read as an option or
            // another user's home folder: it goes after "./".
            const bool risky = relative.startsWith(u'-') || relative.startsWith(u'~');
            candidates.append(risky ? QStringLiteral("./") + quoteForShell(relative) : quoteForShell(relative));
        }
    }

    QString best = candidates.first();
    int bestLength = graphemeCount(best);
    for (qsizetype i = 1; i < candidates.size(); ++i) {
        const int length = graphemeCount(candidates[i]);
        if (length < bestLength) {
            best = candidates[i];
            bestLength = length;
        }
    }
    return best;
}
