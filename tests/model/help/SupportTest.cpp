// Problem reports and support mail: the crash records, the summary, the
// mailto link and the dialog's four answers.
#include "model/help/Support.h"

#include "model/window/DialogRequest.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "services/help/About.h"

#include "EventLoop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

const QString prefix = QStringLiteral("core.tollin.1000.");

QString touch(const QString& path, const QDateTime& modified)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("core");
    file.flush();
    file.setFileTime(modified, QFileDevice::FileModificationTime);
    return path;
}

Support::SystemFacts facts()
{
    return {QStringLiteral("0.1.0"), QStringLiteral("7"), true, QStringLiteral("Debian GNU/Linux 12 (bookworm), Linux 6.1.0"),
            QStringLiteral("ThinkPad X1"), QStringLiteral("Intel(R) Core(TM) i7")};
}

// Records what composing hands to the desktop.
struct DesktopRecorder {
    DesktopRecorder()
    {
        Support::setDesktop({[this](const QUrl& url) { opened.append(url); },
                             [this](const QList<QString>& paths) { revealed.append(paths); }});
    }
    ~DesktopRecorder() { Support::setDesktop({}); }

    QList<QUrl> opened;
    QList<QString> revealed;
};

} // namespace

TEST(SupportCrashReports, TheNewestMatchingRecordOfTheLastThirtyDays)
{
    QTemporaryDir folder;
    const QDateTime now = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QDateTime limit = now.addSecs(-Support::crashAgeLimit);
    EXPECT_EQ(Support::latestCrashReport(folder.filePath(QStringLiteral("missing")), prefix, now), std::nullopt);
    EXPECT_EQ(Support::latestCrashReport(folder.path(), prefix, now), std::nullopt);

    touch(folder.filePath(prefix + QStringLiteral("a.zst")), limit);   // exactly 30 days: too old
    EXPECT_EQ(Support::latestCrashReport(folder.path(), prefix, now), std::nullopt);
    const QString justNewer = touch(folder.filePath(prefix + QStringLiteral("b.zst")), limit.addSecs(1));
    EXPECT_EQ(Support::latestCrashReport(folder.path(), prefix, now)->url, justNewer);

    // Other programs, other users, other cases and subfolders never count.
    const QDateTime recent = now.addSecs(-3600);
    touch(folder.filePath(QStringLiteral("core.tollinx.1000.c.zst")), recent.addSecs(10));
    touch(folder.filePath(QStringLiteral("core.tollin.1001.c.zst")), recent.addSecs(10));
    touch(folder.filePath(QStringLiteral("Core.tollin.1000.c.zst")), recent.addSecs(10));
    QDir(folder.path()).mkdir(QStringLiteral("sub"));
    touch(folder.filePath(QStringLiteral("sub/") + prefix + QStringLiteral("d.zst")), recent.addSecs(10));
    const QString newest = touch(folder.filePath(prefix + QStringLiteral("e")), recent);
    const std::optional<Support::CrashReport> found = Support::latestCrashReport(folder.path(), prefix, now);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->url, newest);
    EXPECT_EQ(found->date.toSecsSinceEpoch(), recent.toSecsSinceEpoch());
}

TEST(SupportSummary, ThreeLinesWithTheirFallbacks)
{
    EXPECT_EQ(Support::summary(facts()), QStringLiteral("Tollin 0.1.0 (7)\nDebian GNU/Linux 12 (bookworm), Linux 6.1.0\n"
                                                        "ThinkPad X1 \u00B7 Intel(R) Core(TM) i7"));
    Support::SystemFacts bare = facts();
    bare.shortVersion.reset();
    bare.buildNumber.reset();
    bare.isOfficialBuild = false;
    bare.model.reset();
    bare.processor.reset();
    EXPECT_EQ(Support::summary(bare).section(u'\n', 0, 0), QStringLiteral("Tollin ? (?) (development build)"));
    EXPECT_EQ(Support::summary(bare).section(u'\n', 2, 2), QStringLiteral("Computer \u00B7 unknown chip"));
    Support::SystemFacts empty = facts();
    empty.model = QString();
    empty.processor = QString();
    EXPECT_EQ(Support::summary(empty).section(u'\n', 2, 2), QStringLiteral(" \u00B7 "));

    // The mails end with the summary's last character.
    const QString summary = Support::summary(facts());
    EXPECT_EQ(Support::problemReportBody(summary),
              QStringLiteral("What happened, and what you were doing just before:\n\n\n\nCan you make it happen again? "
                             "How?\n\n\n---\n") + summary);
    EXPECT_EQ(Support::supportMailBody(summary), QStringLiteral("\n\n\n---\n") + summary);
    EXPECT_EQ(Support::summary().count(u'\n'), 2);
}

TEST(SupportSummary, SystemValuesAndTheProcessorName)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("product_name"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("Laptop \xFF\n\0junk", 15));
    file.close();
    EXPECT_EQ(Support::systemValue(path), QStringLiteral("Laptop \uFFFD"));
    EXPECT_EQ(Support::systemValue(folder.filePath(QStringLiteral("missing"))), std::nullopt);

    EXPECT_EQ(Support::processorName(QStringLiteral("processor\t: 0\nmodel name\t: AMD Ryzen 7\nmodel name\t: other\n")),
              QStringLiteral("AMD Ryzen 7"));
    EXPECT_EQ(Support::processorName(QStringLiteral("processor\t: 0\nmodel name\t:\n")), QString());
    EXPECT_EQ(Support::processorName(QStringLiteral("processor\t: 0\n")), std::nullopt);
}

TEST(SupportMail, TheMailtoLinkCarriesSubjectAndBodyUnchanged)
{
    const QString subject = QStringLiteral("C++ & #1 problem?");
    const QString body = QStringLiteral("Line one + more\nLine two & 100% #hash\n\u00E9t\u00E9 \u00B7 end");
    const QUrl url = Support::mailtoURL(subject, body);
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), About::supportAddress);
    const QString raw = url.toString(QUrl::FullyEncoded);
    EXPECT_TRUE(raw.contains(QStringLiteral("C%2B%2B%20%26%20%231")));
    EXPECT_FALSE(raw.contains(u'+'));
    EXPECT_TRUE(raw.contains(QStringLiteral("%0A")));
    EXPECT_TRUE(raw.indexOf(QStringLiteral("subject=")) < raw.indexOf(QStringLiteral("body=")));
    const QUrlQuery query(QUrl(raw).query());
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), body);
}

TEST(SupportMail, ComposeOpensTheLinkAndShowsTheAttachment)
{
    DesktopRecorder desktop;
    Support::compose(Support::supportSubject, QStringLiteral("Hi"), std::nullopt);
    Support::compose(Support::problemSubject, QStringLiteral("Bye"), QStringLiteral("/var/crash/core"));
    ASSERT_EQ(desktop.opened.size(), 2);
    EXPECT_EQ(QUrlQuery(desktop.opened[1]).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              Support::problemSubject);
    EXPECT_EQ(desktop.revealed, QList<QString>({QStringLiteral("/var/crash/core")}));
}

class SupportReportTest : public ::testing::Test {
protected:
    // Starts a problem report and answers its dialog with `button` (none: no dialog expected).
    void report(std::optional<int> button)
    {
        QCoro::Task<> reporting = Support::reportProblem(folder.path(), prefix);
        Q_UNUSED(reporting);
        if (!button)
            return;
        ASSERT_TRUE(waitUntil([&] { return window.dialog() != nullptr; }));
        const std::shared_ptr<DialogRequest> dialog = window.dialog();
        EXPECT_EQ(dialog->title, QStringLiteral("Attach the crash report?"));
        EXPECT_EQ(dialog->symbol, QStringLiteral("ladybug"));
        EXPECT_TRUE(dialog->message->startsWith(QStringLiteral("Tollin crashed on ")));
        ASSERT_EQ(dialog->buttons.size(), 4);
        EXPECT_EQ(dialog->cancelIndex(), 0);
        EXPECT_EQ(dialog->buttons[3], (DialogButton{QStringLiteral("Attach"), ButtonKind::primary, false}));
        dialog->answer(*button, QString());
        drainEvents(50);
    }

    QTemporaryDir folder;
    WindowState window{QDir::homePath()};
    DesktopRecorder desktop;
};

TEST_F(SupportReportTest, WithoutACrashRecordTheMailOpensAtOnce)
{
    Windows::registerWindow(&window);
    report(std::nullopt);
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(window.dialog(), nullptr);
    EXPECT_TRUE(desktop.revealed.isEmpty());
    EXPECT_TRUE(QUrlQuery(desktop.opened[0])
                    .queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded)
                    .startsWith(QStringLiteral("What happened")));
}

TEST_F(SupportReportTest, TheDialogsAnswersDecideMailAndAttachment)
{
    Windows::registerWindow(&window);
    const QString record = touch(folder.filePath(prefix + QStringLiteral("x.zst")), QDateTime::currentDateTimeUtc());
    const struct {
        int button;
        qsizetype mails;
        QList<QString> revealed;
    } cases[] = {
        {0, 0, {}},        // Cancel
        {1, 0, {record}},  // Show Report
        {2, 1, {}},        // Don't Attach
        {3, 1, {record}},  // Attach: shown for the user to attach
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        desktop.opened.clear();
        desktop.revealed.clear();
        report(c.button);
        EXPECT_EQ(desktop.opened.size(), c.mails);
        EXPECT_EQ(desktop.revealed, c.revealed);
    }
}

TEST_F(SupportReportTest, WithoutAWindowTheDialogAnswersCancel)
{
    touch(folder.filePath(prefix + QStringLiteral("x.zst")), QDateTime::currentDateTimeUtc());
    report(std::nullopt);
    drainEvents(50);
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_TRUE(desktop.revealed.isEmpty());
}
