// Any field name or file name through the multipart writer's quoting: the value can neither end
// its quoted parameter nor start a header line of its own.
#include "core/net/http_client.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString value = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray quoted = net::quotedFormValue(value);
    if (quoted.contains('"') || quoted.contains('\r') || quoted.contains('\n'))
        std::abort();
    const QByteArray disposition = "form-data; name=\"files\"; filename=\"" + quoted + "\"";
    if (disposition.count('"') != 4)
        std::abort();
    return 0;
}
