#include "services/preview/FontFace.h"

#include <QFileInfo>

QList<FontFace> FontFace::load(const QString& path)
{
    QList<FontFace> faces;
    const QList<std::pair<FontDescriptor, FontFile::FaceInfo>> read = FontFile::faces(path);
    for (qsizetype i = 0; i < read.size(); ++i) {
        const FontFile::FaceInfo* font = &read[i].second;
        auto name = [&](FontFile::NameKey key) -> std::optional<QString> {
            const auto found = font->names.constFind(key);
            if (found == font->names.cend() || found->isEmpty())
                return std::nullopt;
            return *found;
        };
        FontFace face;
        face.id = int(i);
        face.descriptor = read[i].first;
        face.family = name(FontFile::NameKey::family).value_or(QFileInfo(path).completeBaseName());
        face.style = name(FontFile::NameKey::style).value_or(QStringLiteral("Regular"));
        face.postScriptName = font->postScriptName;
        face.glyphs = font->glyphs;
        if (const auto version = name(FontFile::NameKey::version))
            face.version = QString(*version).remove(QStringLiteral("Version "));
        face.designer = name(FontFile::NameKey::designer);
        if (!face.designer)
            face.designer = name(FontFile::NameKey::manufacturer);
        face.isVariable = font->variationAxes > 0;
        faces.append(std::move(face));
    }
    return faces;
}
