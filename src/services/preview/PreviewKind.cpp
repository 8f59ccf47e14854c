#include "services/preview/PreviewKind.h"

const QSet<QString>& PreviewKind::markdownExtensions()
{
    static const QSet<QString> extensions{QStringLiteral("md"), QStringLiteral("markdown"), QStringLiteral("mdown"),
                                          QStringLiteral("mkd"), QStringLiteral("mdx")};
    return extensions;
}
