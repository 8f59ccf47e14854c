/*
 * Prepares text to be shown as written where HTML is expected or might be guessed.
 */
#include "support/HtmlText.h"

#include <QTextDocument>

namespace HtmlText {

QString escaped(const QString& text)
{
    if (!text.contains(u'&') && !text.contains(u'<') && !text.contains(u'>'))
        return text;
    QString out = text;
    // The ampersand goes first; replaced last, it would escape the ampersands of the two other
    // replacements again.
    out.replace(u'&', QLatin1String("&amp;")).replace(u'<', QLatin1String("&lt;")).replace(u'>', QLatin1String("&gt;"));
    return out;
}

QString plainParagraph(const QString& text)
{
    if (Qt::mightBeRichText(text))
        return QStringLiteral("<p dir=\"ltr\" style=\"white-space:pre\">") + escaped(text) + QStringLiteral("</p>");
    if (text.isRightToLeft())
        return u'\u200E' + text;
    return text;
}

} // namespace HtmlText
