/*
 * Assembles the credits as a flat list of styled runs that carry their own line breaks. credits()
 * walks the fixed table of components() in order and asks licenceText() for each one's file;
 * whatever goes wrong there only leaves that text out. plainText() drops the styles and joins the
 * rest.
 */
#include "services/help/About.h"

#include "platform/settings/BuildInfo.h"

#include <QFile>
#include <QStringDecoder>

namespace About {
namespace {

// The licence text of `name` in `folder`, else none.
std::optional<QString> licenceText(const std::optional<QString>& folder, const QString& name)
{
    if (!folder)
        return std::nullopt;
    // The component's name is the file name, so `libvterm` reads `libvterm.txt`; renaming a
    // component in the table means renaming its file too.
    QFile file(*folder + u'/' + name + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll() returns what it got before a failure, so without this check a licence could appear
    // cut short.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    // Stateless makes a character cut off at the end of the file an error, instead of being held
    // back for a further call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    // The decoder converts only when its result is turned into a QString, so the error can be
    // asked for only after that.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

const QList<Component>& components()
{
    static const QList<Component> all = {
        {QStringLiteral("libvterm"), QStringLiteral("the terminal")},
        {QStringLiteral("cmark-gfm"), QStringLiteral("reading Markdown")},
        {QStringLiteral("KaTeX"), QStringLiteral("math in notes")},
        {QStringLiteral("Mermaid"), QStringLiteral("diagrams in notes")},
        {QStringLiteral("Qt"), QStringLiteral("windows, controls and everything on screen")},
        {QStringLiteral("Qt WebEngine"), QStringLiteral("note pages and PDF pages")},
        {QStringLiteral("Qt SVG"), QStringLiteral("symbols and SVG previews")},
        {QStringLiteral("Qt Multimedia"), QStringLiteral("playing audio and video")},
        {QStringLiteral("QCoro"), QStringLiteral("work that waits")},
        {QStringLiteral("GLib"), QStringLiteral("drives, network shares and default apps")},
        {QStringLiteral("libplist"), QStringLiteral("tags")},
        {QStringLiteral("Exiv2"), QStringLiteral("photo details")},
        {QStringLiteral("libheif"), QStringLiteral("HEIC and AVIF images")},
        {QStringLiteral("FFmpeg"), QStringLiteral("media details and video thumbnails")},
        {QStringLiteral("FreeType"), QStringLiteral("font previews")},
        {QStringLiteral("Fontconfig"), QStringLiteral("font previews")},
        {QStringLiteral("OpenSSL"), QStringLiteral("finding duplicates")},
        {QStringLiteral("libxcb"), QStringLiteral("the summon key")},
        {QStringLiteral("Phosphor Icons"), QStringLiteral("symbols")},
    };
    return all;
}

QList<Run> credits(const std::optional<QString>& folder)
{
    QList<Run> runs;
    runs.append({webSite + QStringLiteral(" \u00B7 ") + supportAddress + QStringLiteral("\n\n"), Style::body});
    runs.append({QStringLiteral("Tollin is built with this open-source software. Thank you to its authors.\n"), Style::body});
    // A heading starts with a line break and the run before it ends with one, which gives one
    // blank line between components, with or without a licence. The trimming below keeps a file's
    // own trailing breaks from widening that gap.
    for (const Component& component : components()) {
        // The heading stands whether or not the licence file is there.
        runs.append({u'\n' + component.name + QStringLiteral(", for ") + component.purpose + u'\n', Style::heading});
        if (const std::optional<QString> text = licenceText(folder, component.name))
            runs.append({text->trimmed() + u'\n', Style::licence});
    }
    return runs;
}

QList<Run> credits()
{
    // Without a resource folder the addresses, the thanks and all headings are still returned.
    return credits(BuildInfo::resourceFolder(QStringLiteral("Acknowledgements")));
}

QString plainText(const QList<Run>& runs)
{
    QString text;
    for (const Run& run : runs)
        text += run.text;
    return text;
}

} // namespace About
