#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// The two mails a user writes to the maker from inside the program: a problem
// report (with the newest crash record of this program offered as an
// attachment) and a support mail. Both carry a short summary of the program
// and the computer. The program only prepares the mail: it opens a "mailto:"
// link in the desktop's mail program and shows an attachment in the desktop's
// file manager so the user can attach it by hand; the user sends the mail.
// Keeps nothing between calls. Main thread.
namespace Support {

// A crash record: its file and its modification time.
struct CrashReport {
    QString url;
    QDateTime date;

    bool operator==(const CrashReport&) const = default;
};

// Crash records on Linux: the core dumps that systemd-coredump keeps of this
// program for this user ("core.tollin.<uid>.…" in /var/lib/systemd/coredump);
// none on a system without it. A record must be newer than 30 days.
inline constexpr qint64 crashAgeLimit = 2'592'000; // seconds
QString crashFolder();
QString crashPrefix();

// The newest record of `folder` whose name begins with `prefix` and that is
// strictly newer than `now` minus 30 days; of equal dates the first listed.
// None for a missing or unreadable folder. Subfolders are not entered.
std::optional<CrashReport> latestCrashReport(const QString& folder, const QString& prefix, const QDateTime& now);
std::optional<CrashReport> latestCrashReport();

// What the summary tells of the program and the computer.
struct SystemFacts {
    std::optional<QString> shortVersion;
    std::optional<QString> buildNumber;
    bool isOfficialBuild = false;
    QString system;                     // "Debian GNU/Linux 12 (bookworm), Linux 6.1.0"
    std::optional<QString> model;       // the computer's product name
    std::optional<QString> processor;   // the processor's model name
};
SystemFacts systemFacts();

// Three lines without a final line feed: "Tollin <version> (<build>)" (with
// " (development build)" outside release builds), the system, then the
// computer's model and processor joined by " · ".
QString summary(const SystemFacts& facts);
QString summary();

// A value of a system file (as `/sys/devices/virtual/dmi/id/product_name`):
// its bytes before the first zero byte less a final line feed, as UTF-8; none
// when it cannot be read. An empty value is an empty text.
std::optional<QString> systemValue(const QString& path);
// The "model name" of the first processor in a /proc/cpuinfo text; none without one.
std::optional<QString> processorName(const QString& cpuinfo);

inline const QString problemSubject = QStringLiteral("Problem with Tollin");
inline const QString supportSubject = QStringLiteral("Tollin support");
QString problemReportBody(const QString& summary);
QString supportMailBody(const QString& summary);

// The "mailto:" link to the support address carrying `subject` and `body`,
// every character of them percent-encoded as the mail program must read it
// back ("+", "&", "#", line feeds included).
QUrl mailtoURL(const QString& subject, const QString& body);

// Opens the mail in the desktop's mail program; an attachment is shown in the
// desktop's file manager, also when no mail program opens.
void compose(const QString& subject, const QString& body, const std::optional<QString>& attachment);

// The problem report: looks for a crash record and, when there is one, asks
// in the front window whether to attach it (Cancel, Show Report, Don't
// Attach, Attach); then composes.
QCoro::Task<> reportProblem();
// The same with the crash records of `folder` whose names begin with `prefix`.
QCoro::Task<> reportProblem(QString folder, QString prefix);

// What composing reaches of the desktop; tests replace it (null parts
// restore the desktop's).
struct Desktop {
    std::function<void(const QUrl&)> openURL;
    std::function<void(const QList<QString>&)> reveal;
};
void setDesktop(Desktop desktop);

} // namespace Support
