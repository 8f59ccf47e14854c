#pragma once

#include "platform/files/FileSystem.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

// An image reader on the regular file `path` leads to, opened as every read
// of a file's content is (FileSystem::openRegular): for a FIFO, socket or
// device it reads nothing. The format is guessed from the name's extension
// first, as a reader made on a path does, then from the content.
class ImageFileReader {
public:
    explicit ImageFileReader(const QString& path, const QByteArray& format = {})
    {
        if (FileSystem::openRegular(m_file, path))
            m_reader.setDevice(&m_file);
        m_reader.setFormat(format.isEmpty() ? QFileInfo(path).suffix().toLower().toLatin1() : format);
    }
    ImageFileReader(const ImageFileReader&) = delete;
    ImageFileReader& operator=(const ImageFileReader&) = delete;

    QImageReader* operator->() { return &m_reader; }
    QImageReader& operator*() { return m_reader; }

private:
    QFile m_file;
    QImageReader m_reader;
};
