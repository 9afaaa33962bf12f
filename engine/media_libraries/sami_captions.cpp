#include "engine/media_libraries/sami_captions.h"

#include <QRegularExpression>

#include <algorithm>

namespace sami {
namespace {

// A caption's markup as plain text: line breaks kept, tags dropped, the usual entities decoded.
QString PlainText(QString markup)
{
    static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression space(QStringLiteral("[ \\t\\r\\n]+"));
    markup.replace(lineBreak, QStringLiteral("\x01"));
    markup.remove(tag);
    markup.replace(space, QStringLiteral(" "));
    markup.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "), Qt::CaseInsensitive);
    markup.replace(QStringLiteral("&lt;"), QStringLiteral("<"), Qt::CaseInsensitive);
    markup.replace(QStringLiteral("&gt;"), QStringLiteral(">"), Qt::CaseInsensitive);
    markup.replace(QStringLiteral("&quot;"), QStringLiteral("\""), Qt::CaseInsensitive);
    markup.replace(QStringLiteral("&amp;"), QStringLiteral("&"), Qt::CaseInsensitive);
    QStringList lines = markup.split(QChar(1));
    for (QString& line : lines) line = line.trimmed();
    return lines.join(QChar('\n')).trimmed();
}

}  // namespace

std::optional<std::vector<Caption>> ParseCaptions(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    if (!text.contains(QStringLiteral("<SAMI"), Qt::CaseInsensitive)) return std::nullopt;
    static const QRegularExpression sync(QStringLiteral("<SYNC[^>]*\\bStart\\s*=\\s*\"?(\\d+)\"?[^>]*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression end(QStringLiteral("<SYNC|</BODY|</SAMI"), QRegularExpression::CaseInsensitiveOption);
    std::vector<Caption> captions;
    for (auto it = sync.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype from = match.capturedEnd();
        qsizetype to = text.indexOf(end, int(from));
        if (to < 0) to = text.size();
        captions.push_back({match.captured(1).toUInt(), PlainText(text.mid(from, to - from))});
    }
    std::stable_sort(captions.begin(), captions.end(),
                     [](const Caption& a, const Caption& b) { return a.startMs < b.startMs; });
    return captions;
}

QString CaptionAt(const std::vector<Caption>& captions, unsigned ms)
{
    const auto after = std::upper_bound(captions.begin(), captions.end(), ms,
                                        [](unsigned at, const Caption& c) { return at < c.startMs; });
    return after == captions.begin() ? QString() : std::prev(after)->text;
}

}  // namespace sami
