// Any server-given name through the file-name sanitiser: either refused, or one plain name that
// stays inside the chosen folder on every system.
#include "core/files/safe_save.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString name = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto safe = files::safeFileName(name);
    if (!safe)
        return 0;
    if (safe->isEmpty() || *safe == QStringLiteral(".") || *safe == QStringLiteral(".."))
        std::abort();
    for (const QChar c : *safe) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || u == u'/' || u == u'\\' || u == u'<' || u == u'>' || u == u':'
            || u == u'"' || u == u'|' || u == u'?' || u == u'*')
            std::abort();
    }
    if (safe->endsWith(u'.') || safe->endsWith(u' '))
        std::abort();
    return 0;
}
