#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace demo::test {

// One entry of a hand-written ZIP archive. Unlike libzip, this writes whatever it is told: sizes
// that lie, zip64 sizes that do not fit the data, raw name bytes, any file type.
struct CraftedEntry
{
    std::string name;
    std::string data; // stored as is (method "stored")
    std::optional<std::uint64_t> declaredSize; // the uncompressed size claimed; data's by default
    bool zip64 = false; // sizes in a zip64 extra field
    std::uint32_t unixMode = 0100644; // the file type and permissions in the external attributes
    std::optional<std::uint32_t> crc; // the data's CRC-32 by default
};

[[nodiscard]] std::string craftZip(const std::vector<CraftedEntry> &entries);

} // namespace demo::test
