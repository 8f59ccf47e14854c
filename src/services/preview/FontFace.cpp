/*
 * Turns the descriptors and names read from a font file into FontFace values, filling gaps with
 * fallbacks. Both load functions pass what FontFile::faces gives them to facesOf, so a file and
 * its bytes are treated alike.
 */
#include "services/preview/FontFace.h"

#include <QFileInfo>

namespace {

QList<FontFace> facesOf(const QString& path, const QList<std::pair<FontDescriptor, FontFile::FaceInfo>>& read)
{
    QList<FontFace> faces;
    for (qsizetype i = 0; i < read.size(); ++i) {
        const FontFile::FaceInfo* font = &read[i].second;
        // An empty name counts as absent, so the fallbacks below cover both cases.
        auto name = [&](FontFile::NameKey key) -> std::optional<QString> {
            const auto found = font->names.constFind(key);
            if (found == font->names.cend() || found->isEmpty())
                return std::nullopt;
            return *found;
        };
        FontFace face;
        face.id = int(i);
        face.descriptor = read[i].first;
        // Only the last suffix is cut: "My.Font.ttf" gives "My.Font".
        face.family = name(FontFile::NameKey::family).value_or(QFileInfo(path).completeBaseName());
        face.style = name(FontFile::NameKey::style).value_or(QStringLiteral("Regular"));
        face.postScriptName = font->postScriptName;
        face.glyphs = font->glyphs;
        // "Version 1.20" becomes "1.20"; a font without a version name leaves the field unset.
        if (const auto version = name(FontFile::NameKey::version))
            face.version = QString(*version).remove(QStringLiteral("Version "));
        face.designer = name(FontFile::NameKey::designer);
        // Stays unset when the font names neither.
        if (!face.designer)
            face.designer = name(FontFile::NameKey::manufacturer);
        face.isVariable = font->variationAxes > 0;
        face.ascent = font->ascent;
        face.descent = font->descent;
        faces.append(std::move(face));
    }
    return faces;
}

} // namespace

QList<FontFace> FontFace::load(const QString& path)
{
    return facesOf(path, FontFile::faces(path));
}

QList<FontFace> FontFace::load(const QString& path, const QByteArray& bytes)
{
    return facesOf(path, FontFile::faces(path, bytes));
}
