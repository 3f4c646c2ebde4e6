// Any text as one path segment: either refused, or encoded so that the request address keeps it
// as exactly one segment that decodes back to the text.
#include "core/net/http_client.h"
#include "core/net/http_error.h"

#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString value = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString encoded;
    try {
        encoded = net::HttpClient::segment(value);
    } catch (const net::InvalidPathValue &) {
        return 0;
    }
    for (const QChar c : encoded) {
        const char16_t u = c.unicode();
        const bool unreserved = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')
            || (u >= u'0' && u <= u'9') || u == u'-' || u == u'.' || u == u'_' || u == u'~'
            || u == u'%';
        if (!unreserved)
            std::abort();
    }
    if (QUrl::fromPercentEncoding(encoded.toLatin1()) != QString::fromUtf8(value.toUtf8()))
        std::abort();
    // The address must still end with the encoded segment: URL normalisation may not undo it.
    const QUrl base(QStringLiteral("http://127.0.0.1:8080/api/"));
    const QUrl url = net::HttpClient::join(base, QStringLiteral("velmoranes/get_ficha/") + encoded);
    if (!url.toString(QUrl::FullyEncoded).endsWith(QStringLiteral("/get_ficha/") + encoded))
        std::abort();
    return 0;
}
