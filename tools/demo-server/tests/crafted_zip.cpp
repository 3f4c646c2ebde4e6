/*
 * Builds stored (uncompressed) ZIP archives byte by byte, so tests can make headers that disagree
 * with their data. For each entry, craftZip writes a local header followed by the name, the extra
 * field and the raw data. Meanwhile it collects a matching central-directory record that carries
 * the entry's offset. The central directory and the end record follow the last entry.
 */
#include "crafted_zip.h"

#include <array>

namespace demo::test {

namespace {

// The standard reflected CRC-32 that ZIP uses, with its 256-entry table computed once on the first
// call.
std::uint32_t crc32(const std::string &data)
{
    static const auto table = [] {
        std::array<std::uint32_t, 256> values {};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            values[i] = c;
        }
        return values;
    }();
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const char ch : data)
        crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFU;
}

// Little-endian, as every ZIP header field is: 0x0800 goes out as the bytes 0x00 then 0x08. Only
// the low 16 bits are kept.
void put16(std::string &out, std::uint32_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string &out, std::uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

void put64(std::string &out, std::uint64_t value)
{
    put32(out, static_cast<std::uint32_t>(value & 0xFFFFFFFFU));
    put32(out, static_cast<std::uint32_t>(value >> 32));
}

} // namespace

std::string craftZip(const std::vector<CraftedEntry> &entries)
{
    std::string out;
    std::string central;
    for (const CraftedEntry &entry : entries) {
        const auto offset = static_cast<std::uint32_t>(out.size());
        // declaredSize fills only the uncompressed-size fields. The compressed size always comes
        // from the real data, which is what lets a test claim a size the stored bytes do not have.
        const std::uint64_t size = entry.declaredSize.value_or(entry.data.size());
        const std::uint32_t crc = entry.crc.value_or(crc32(entry.data));
        const std::uint32_t version = entry.zip64 ? 45 : 20;
        std::string extra;
        // With zip64 set, both 32-bit size fields read 0xFFFFFFFF. The real values go in an extra
        // field with tag 1 and 16 bytes (uncompressed size, then compressed size), so a declared
        // size can exceed 32 bits.
        if (entry.zip64) {
            put16(extra, 0x0001);
            put16(extra, 16);
            put64(extra, size);
            put64(extra, entry.data.size());
        }
        const auto small = [&](std::uint64_t value) {
            return entry.zip64 ? 0xFFFFFFFFU : static_cast<std::uint32_t>(value);
        };

        put32(out, 0x04034b50);
        put16(out, version);
        put16(out, 0x0800); // UTF-8 names
        put16(out, 0); // stored
        put32(out, 0); // time and date
        put32(out, crc);
        put32(out, small(entry.data.size()));
        put32(out, small(size));
        put16(out, static_cast<std::uint32_t>(entry.name.size()));
        put16(out, static_cast<std::uint32_t>(extra.size()));
        out += entry.name;
        out += extra;
        out += entry.data;

        put32(central, 0x02014b50);
        // A high byte of 3 marks the entry as made on Unix, so readers take the upper half of the
        // external attributes as a Unix mode, for example 0120777 for a symlink.
        put16(central, (3U << 8) | version); // made on Unix
        put16(central, version);
        put16(central, 0x0800);
        put16(central, 0);
        put32(central, 0);
        put32(central, crc);
        put32(central, small(entry.data.size()));
        put32(central, small(size));
        put16(central, static_cast<std::uint32_t>(entry.name.size()));
        put16(central, static_cast<std::uint32_t>(extra.size()));
        put16(central, 0); // comment
        put16(central, 0); // disk
        put16(central, 0); // internal attributes
        put32(central, entry.unixMode << 16);
        put32(central, offset);
        central += entry.name;
        central += extra;
    }
    // The end record holds zero disk numbers, then the entry count twice as 16-bit values, then
    // the central directory's size and offset.
    const auto centralOffset = static_cast<std::uint32_t>(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put32(out, static_cast<std::uint32_t>(central.size()));
    put32(out, centralOffset);
    put16(out, 0);
    return out;
}

} // namespace demo::test
