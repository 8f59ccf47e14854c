#include "model/help/Support.h"

#include "model/window/Dialogs.h"
#include "platform/desktop/ShowInFinder.h"
#include "platform/settings/BuildInfo.h"
#include "services/help/About.h"
#include "support/Formatters.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <QSysInfo>
#include <QUrlQuery>
#include <unistd.h>

namespace Support {
namespace {

Desktop& installedDesktop()
{
    static Desktop desktop;
    return desktop;
}

void openURL(const QUrl& url)
{
    if (installedDesktop().openURL)
        installedDesktop().openURL(url);
    else
        QDesktopServices::openUrl(url);
}

void reveal(const QString& path)
{
    if (installedDesktop().reveal)
        installedDesktop().reveal({path});
    else
        ShowInFinder::reveal({path});
}

QString crashDateText(const QDateTime& date)
{
    const QLocale locale;
    const QDateTime local = date.toLocalTime();
    return locale.toString(local.date(), QStringLiteral("d MMM yyyy")) + QStringLiteral(", ") +
           Formatters::shortTime(local.time(), locale);
}

QString encodedValue(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

QString crashFolder()
{
    return QStringLiteral("/var/lib/systemd/coredump");
}

QString crashPrefix()
{
    return QStringLiteral("core.tollin.") + QString::number(::getuid()) + u'.';
}

std::optional<CrashReport> latestCrashReport(const QString& folder, const QString& prefix, const QDateTime& now)
{
    const QDateTime cutOff = now.addSecs(-crashAgeLimit);
    const QDir dir(folder);
    std::optional<CrashReport> best;
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        if (!entry.fileName().startsWith(prefix))
            continue;
        const QDateTime date = entry.lastModified().toUTC();
        if (!date.isValid() || date <= cutOff)
            continue;
        if (!best || date > best->date)
            best = CrashReport{entry.filePath(), date};
    }
    return best;
}

std::optional<CrashReport> latestCrashReport()
{
    return latestCrashReport(crashFolder(), crashPrefix(), QDateTime::currentDateTimeUtc());
}

std::optional<QString> systemValue(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    return QString::fromUtf8(bytes); // invalid sequences become U+FFFD
}

std::optional<QString> processorName(const QString& cpuinfo)
{
    for (QStringView line : QStringView(cpuinfo).split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0 || line.first(colon).trimmed() != u"model name")
            continue;
        return line.sliced(colon + 1).trimmed().toString();
    }
    return std::nullopt;
}

SystemFacts systemFacts()
{
    SystemFacts facts;
    facts.shortVersion = BuildInfo::shortVersion();
    facts.buildNumber = BuildInfo::buildNumber();
    facts.isOfficialBuild = BuildInfo::isOfficialBuild();
    facts.system = QSysInfo::prettyProductName() + QStringLiteral(", ") + QSysInfo::kernelType().replace(0, 1, u'L') +
                   u' ' + QSysInfo::kernelVersion();
    facts.model = systemValue(QStringLiteral("/sys/devices/virtual/dmi/id/product_name"));
    if (const std::optional<QString> cpuinfo = systemValue(QStringLiteral("/proc/cpuinfo")))
        facts.processor = processorName(*cpuinfo);
    return facts;
}

QString summary(const SystemFacts& facts)
{
    QString first = QStringLiteral("Tollin ") + facts.shortVersion.value_or(QStringLiteral("?")) + QStringLiteral(" (") +
                    facts.buildNumber.value_or(QStringLiteral("?")) + u')';
    if (!facts.isOfficialBuild)
        first += QStringLiteral(" (development build)");
    const QString third = facts.model.value_or(QStringLiteral("Computer")) + QStringLiteral(" \u00B7 ") +
                          facts.processor.value_or(QStringLiteral("unknown chip"));
    return first + u'\n' + facts.system + u'\n' + third;
}

QString summary()
{
    return summary(systemFacts());
}

QString problemReportBody(const QString& summary)
{
    return QStringLiteral("What happened, and what you were doing just before:\n\n\n\nCan you make it happen again? How?\n\n\n---\n") +
           summary;
}

QString supportMailBody(const QString& summary)
{
    return QStringLiteral("\n\n\n---\n") + summary;
}

QUrl mailtoURL(const QString& subject, const QString& body)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(About::supportAddress);
    // Values go in fully percent-encoded: left to the query's own rules, "+"
    // would stay bare and mail programs read it as a space.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), encodedValue(subject));
    query.addQueryItem(QStringLiteral("body"), encodedValue(body));
    url.setQuery(query);
    return url;
}

void compose(const QString& subject, const QString& body, const std::optional<QString>& attachment)
{
    const QUrl url = mailtoURL(subject, body);
    if (url.isValid())
        openURL(url);
    if (attachment)
        reveal(*attachment);
}

QCoro::Task<> reportProblem()
{
    return reportProblem(crashFolder(), crashPrefix());
}

QCoro::Task<> reportProblem(QString folder, QString prefix)
{
    std::optional<QString> attachment;
    if (const std::optional<CrashReport> report =
            latestCrashReport(folder, prefix, QDateTime::currentDateTimeUtc())) {
        const QString message = QStringLiteral("Tollin crashed on ") + crashDateText(report->date) +
                                QStringLiteral(". The report shows where in Tollin it happened, and can mention file "
                                               "paths. It goes only in this email, which you send yourself.");
        auto asking = Dialogs::ask(QStringLiteral("Attach the crash report?"), message, QStringLiteral("ladybug"),
                                   Tint::ofToken(ColorToken::accent), std::nullopt,
                                   {{QStringLiteral("Cancel"), ButtonKind::secondary, true},
                                    {QStringLiteral("Show Report"), ButtonKind::secondary, false},
                                    {QStringLiteral("Don't Attach"), ButtonKind::secondary, false},
                                    {QStringLiteral("Attach"), ButtonKind::primary, false}});
        const Dialogs::Answer answer = co_await asking;
        switch (answer.button) {
        case 0: co_return;
        case 1: reveal(report->url); co_return;
        case 3: attachment = report->url; break;
        default: break;
        }
    }
    compose(problemSubject, problemReportBody(summary()), attachment);
}

void setDesktop(Desktop desktop)
{
    installedDesktop() = std::move(desktop);
}

} // namespace Support
