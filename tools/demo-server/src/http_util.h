#pragma once

#include <QString>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace demo::http {

// The path of a raw request target, cut into its segments and each segment percent-decoded on its
// own, so an encoded "/" stays inside its segment. Null for malformed escapes, invalid UTF-8 or
// NUL characters.
[[nodiscard]] std::optional<std::vector<QString>> pathSegments(std::string_view target);

// The query of a raw request target as decoded name/value pairs (the first value of each name).
[[nodiscard]] std::map<QString, QString> queryItems(std::string_view target);

// The target as written to the log: the path as sent (still percent-encoded, so it holds no
// blanks or line breaks) and only the query names we know to be harmless.
[[nodiscard]] std::string loggableTarget(std::string_view target);

[[nodiscard]] std::string contentTypeFor(const QString &fileName);
[[nodiscard]] std::string contentDisposition(const QString &fileName);

} // namespace demo::http
