// The About panel's credits: headings always, licence texts when they read.
#include "services/help/About.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void writeLicence(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    QFile file(folder.filePath(name + QStringLiteral(".txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString expectedHeadings()
{
    QString text;
    for (const About::Component& component : About::components())
        text += u'\n' + component.name + QStringLiteral(", for ") + component.purpose + u'\n';
    return text;
}

const QString opening = About::webSite + QStringLiteral(" \u00B7 ") + About::supportAddress +
                        QStringLiteral("\n\nTollin is built with this open-source software. Thank you to its authors.\n");

} // namespace

TEST(AboutCredits, WithoutLicenceFilesEveryHeadingStands)
{
    QTemporaryDir empty;
    for (const std::optional<QString>& folder : {std::optional<QString>(), std::optional(empty.path())}) {
        const QList<About::Run> runs = About::credits(folder);
        EXPECT_EQ(About::plainText(runs), opening + expectedHeadings());
        ASSERT_EQ(runs.size(), 2 + About::components().size());
        EXPECT_EQ(runs[0].style, About::Style::body);
        EXPECT_EQ(runs[1].style, About::Style::body);
        EXPECT_EQ(runs[2].style, About::Style::heading);
    }
}

TEST(AboutCredits, LicenceTextsAreTrimmedAndBadOnesLeftOut)
{
    QTemporaryDir folder;
    writeLicence(folder, QStringLiteral("KaTeX"), "\n\n  MIT License\n\n  inner  spaces stay\t \n\n");
    writeLicence(folder, QStringLiteral("cmark-gfm"), "Copyright \xFF\xFE not UTF-8");
    const QList<About::Run> runs = About::credits(folder.path());

    QList<About::Run> licences;
    for (const About::Run& run : runs) {
        if (run.style == About::Style::licence)
            licences.append(run);
    }
    ASSERT_EQ(licences.size(), 1);
    EXPECT_EQ(licences[0].text, QStringLiteral("MIT License\n\n  inner  spaces stay\n"));
    // The licence follows its own heading directly.
    const qsizetype index = runs.indexOf(licences[0]);
    EXPECT_EQ(runs[index - 1].text, QStringLiteral("\nKaTeX, for math in notes\n"));
    // The heading of the unreadable file stays.
    EXPECT_TRUE(About::plainText(runs).contains(QStringLiteral("\ncmark-gfm, for reading Markdown\n")));
}

TEST(AboutCredits, TheProgramShipsALicenceForEveryComponent)
{
    const QList<About::Run> runs = About::credits();
    qsizetype licences = 0;
    for (const About::Run& run : runs)
        licences += run.style == About::Style::licence ? 1 : 0;
    EXPECT_EQ(licences, About::components().size());
}
