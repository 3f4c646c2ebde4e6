/*
 * Parses raw request targets into decoded path segments and query pairs, and builds header values
 * and log text. pathSegments and queryItems share decodeComponent, which rejects anything that
 * does not turn cleanly into text, so routing never sees bad escapes or NULs. loggableTarget
 * reuses queryItems to keep only two query names.
 */
#include "http_util.h"

#include <QByteArray>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace demo::http {

namespace {

// -1 marks a non-hex digit, which the caller treats as a malformed escape.
int hexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

// Escapes become bytes first and the whole component is decoded as UTF-8 afterwards, so "%C3%B1"
// comes out as one character. plusIsSpace is set only for query text.
std::optional<QString> decodeComponent(std::string_view raw, bool plusIsSpace)
{
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(raw.size()));
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char ch = raw[i];
        if (ch == '%') {
            // A '%' needs two following characters; "%4" at the end is rejected.
            if (i + 2 >= raw.size())
                return std::nullopt;
            const int high = hexValue(raw[i + 1]);
            const int low = hexValue(raw[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            bytes += static_cast<char>(high * 16 + low);
            i += 2;
        } else if (ch == '+' && plusIsSpace) {
            bytes += ' ';
        } else {
            bytes += ch;
        }
    }
    // Checked after decoding, so both a literal NUL and "%00" are refused.
    if (bytes.contains('\0'))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::string_view pathOf(std::string_view target)
{
    const auto query = target.find_first_of("?#");
    return query == std::string_view::npos ? target : target.substr(0, query);
}

std::string_view queryOf(std::string_view target)
{
    const auto query = target.find('?');
    if (query == std::string_view::npos)
        return {};
    std::string_view rest = target.substr(query + 1);
    const auto fragment = rest.find('#');
    return fragment == std::string_view::npos ? rest : rest.substr(0, fragment);
}

} // namespace

std::optional<std::vector<QString>> pathSegments(std::string_view target)
{
    std::string_view path = pathOf(target);
    // Empty segments are kept: "/" gives one empty segment and "/a//b/" gives "a", "", "b", "".
    if (path.empty() || path.front() != '/')
        return std::nullopt;
    path.remove_prefix(1);
    std::vector<QString> segments;
    for (;;) {
        const auto slash = path.find('/');
        const auto decoded = decodeComponent(path.substr(0, slash), false);
        if (!decoded)
            return std::nullopt;
        segments.push_back(*decoded);
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return segments;
}

std::map<QString, QString> queryItems(std::string_view target)
{
    std::map<QString, QString> items;
    std::string_view query = queryOf(target);
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const auto equals = pair.find('=');
        const auto name = decodeComponent(pair.substr(0, equals), true);
        // A pair without '=' gets an empty value; a pair that fails to decode is skipped without
        // failing the query, and a repeated name keeps its first value.
        const auto value = equals == std::string_view::npos
            ? std::optional<QString>(QString())
            : decodeComponent(pair.substr(equals + 1), true);
        if (name && value && !items.contains(*name))
            items.emplace(*name, *value);
        if (amp == std::string_view::npos)
            break;
        query.remove_prefix(amp + 1);
    }
    return items;
}

std::string loggableTarget(std::string_view target)
{
    std::string out(pathOf(target));
    std::string query;
    // The map is sorted, so limit precedes offset; values are re-encoded so the log line gains no
    // blanks or line breaks.
    for (const auto &[name, value] : queryItems(target)) {
        if (name != u"limit" && name != u"offset")
            continue;
        query += query.empty() ? "?" : "&";
        query += name.toStdString() + "=" + QUrl::toPercentEncoding(value).toStdString();
    }
    return out + query;
}

std::string contentTypeFor(const QString &fileName)
{
    // Suffix after the last dot, lowercased, so "A.PDF" is served as a PDF; unknown suffixes fall
    // back to a generic binary type.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"pdf")
        return "application/pdf";
    if (suffix == u"png")
        return "image/png";
    if (suffix == u"jpg" || suffix == u"jpeg")
        return "image/jpeg";
    if (suffix == u"webp")
        return "image/webp";
    if (suffix == u"gif")
        return "image/gif";
    if (suffix == u"bmp")
        return "image/bmp";
    if (suffix == u"xml")
        return "application/xml";
    return "application/octet-stream";
}

std::string contentDisposition(const QString &fileName)
{
    // An ASCII fallback plus the exact UTF-8 name (RFC 6266).
    QByteArray fallback;
    // Quotes, backslashes, control and non-ASCII characters become '_', so "Ficha ñ.pdf" falls
    // back to "Ficha _.pdf" while filename* keeps the real name.
    for (const QChar ch : fileName) {
        const char16_t code = ch.unicode();
        fallback += (code >= 0x20 && code < 0x7F && code != u'"' && code != u'\\')
            ? static_cast<char>(code)
            : '_';
    }
    return "attachment; filename=\"" + fallback.toStdString() + "\"; filename*=UTF-8''"
        + QUrl::toPercentEncoding(fileName).toStdString();
}

} // namespace demo::http
