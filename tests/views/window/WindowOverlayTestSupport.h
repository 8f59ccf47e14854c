#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QString>

// Where the overlay tests save their pictures for a person to look at.
inline void saveOverlayArtifact(const QImage& image, const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/artifacts");
    QDir().mkpath(folder);
    image.save(folder + u'/' + name);
}
