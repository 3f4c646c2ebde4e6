#pragma once

#include <QString>

#include <zip.h>

#include <memory>
#include <vector>

namespace demo {

// One regular file of an archive, with the flat name it gets in the catalogue.
struct ArchiveEntry
{
    quint64 index = 0;
    QString fileName;
    quint64 size = 0;
};

// Read-only view of an uploaded ZIP archive. Every entry is vetted before anything is extracted,
// so a bad archive is refused as a whole.
class ZipArchive
{
public:
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // Null with a reason when the file is not a readable ZIP archive.
    [[nodiscard]] static std::unique_ptr<ZipArchive> open(const QString &path, QString *error);

    // The regular files of the archive, flattened to their base names. Refuses (false with a
    // reason) archives of more than kMaxEntries entries, absolute paths, ".." components, links,
    // encrypted entries and control characters (NUL included). Folders, "__MACOSX" metadata and
    // hidden files are skipped.
    bool entries(std::vector<ArchiveEntry> *out, QString *error) const;

    enum class Extracted { Ok, Damaged, OverBudget, WriteFailed };

    // Streams one entry into a new file; fails on a CRC error or a size other than the declared.
    // The bytes actually written are taken from *budget, whatever the archive declares: an
    // entry that would need more than is left stops with OverBudget.
    Extracted extract(const ArchiveEntry &entry, const QString &targetPath, quint64 *budget,
                      QString *error) const;

    static constexpr zip_int64_t kMaxEntries = 10000;

private:
    explicit ZipArchive(zip *archive)
        : m_zip(archive)
    { }
    zip *m_zip;
};

} // namespace demo
