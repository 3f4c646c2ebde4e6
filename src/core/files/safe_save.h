#pragma once

#include "core/net/http_client.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace files {

// Writing a downloaded file failed, or its name cannot be saved safely.
class FileWriteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The longest name, in UTF-8 bytes, that every file system the product meets accepts.
inline constexpr int maxFileNameBytes = 255;

// The last path component of a server-given name (after the last "/" or "\"), made safe the way
// browsers do it, with the same rules on every OS: characters Windows forbids and control
// characters become "_", invisible bidirectional and zero-width marks go, trailing dots and
// spaces go, a leading dot becomes "_", names Windows treats as devices get a "_" prefix, and a
// name too long is shortened keeping its extension. None when nothing usable is left ("", ".",
// "..").
[[nodiscard]] std::optional<QString> safeFileName(const QString &serverName);

// Copies the downloaded body into `folder` under the safe form of `name`, atomically: the target
// appears complete or not at all, and an existing file of that name is replaced only on success.
// Returns the path written. Throws FileWriteError.
QString saveDownload(const net::DownloadedFile &download, const QString &folder,
                     const QString &name);

} // namespace files
