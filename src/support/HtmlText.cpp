#include "support/HtmlText.h"

namespace HtmlText {

QString escaped(const QString& text)
{
    if (!text.contains(u'&') && !text.contains(u'<') && !text.contains(u'>'))
        return text;
    QString out = text;
    out.replace(u'&', QLatin1String("&amp;")).replace(u'<', QLatin1String("&lt;")).replace(u'>', QLatin1String("&gt;"));
    return out;
}

} // namespace HtmlText
