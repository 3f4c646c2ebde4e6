/*
 * Wraps a libzip handle opened read-only with stricter consistency checks. It vets every entry's
 * name, file type and encryption before anything is extracted, then streams one vetted entry at a
 * time into a new file, charging the bytes written against a budget the caller holds. open is the
 * only way to get an instance, entries produces the flattened list that extract consumes, and the
 * destructor discards the handle without writing anything back.
 */
#include "zip_archive.h"

#include <sys/stat.h>

#include <QFile>
#include <QStringList>

#include <zip.h>

using namespace Qt::Literals::StringLiterals;

namespace demo {

namespace {

// True for names that would leave the target folder or that carry control bytes. Backslashes count
// as separators first, so "..\x" fails the same ".." test as "../x", and "C:x" fails as a drive
// letter even with no separator. Only a whole ".." component counts, so "a..b/c" passes.
bool isUnsafePath(const QString &rawName)
{
    QString name = rawName;
    name.replace(u'\\', u'/');
    if (name.startsWith(u'/'))
        return true;
    if (name.size() >= 2 && name[1] == u':' && name[0].isLetter())
        return true; // a drive letter
    for (const QChar ch : name) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
            return true;
    }
    const QStringList parts = name.split(u'/');
    return parts.contains(u".."_s);
}

bool isLink(zip *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return true; // cannot tell: do not trust it
    if (system != ZIP_OPSYS_UNIX)
        return false;
    // For a Unix-made entry the mode sits in the upper 16 bits of the external attributes. Only
    // regular files and folders get through; links, devices, FIFOs and sockets are refused.
    // Entries from other systems carry no such mode and pass.
    const mode_t mode = attributes >> 16;
    return S_ISLNK(mode) || S_ISCHR(mode) || S_ISBLK(mode) || S_ISFIFO(mode) || S_ISSOCK(mode);
}

} // namespace

ZipArchive::~ZipArchive()
{
    zip_discard(m_zip);
}

std::unique_ptr<ZipArchive> ZipArchive::open(const QString &path, QString *error)
{
    int code = 0;
    // If zip_open fails, the integer code it reports is turned into libzip's message through a
    // temporary zip_error_t, which is released again before returning.
    zip *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, code);
        *error = u"El archivo no es un ZIP valido (%1)"_s.arg(
            QString::fromUtf8(zip_error_strerror(&zipError)));
        zip_error_fini(&zipError);
        return nullptr;
    }
    return std::unique_ptr<ZipArchive>(new ZipArchive(archive));
}

bool ZipArchive::entries(std::vector<ArchiveEntry> *out, QString *error) const
{
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    // The count is refused before any entry is looked at, so exactly kMaxEntries entries are
    // accepted and one more is not.
    if (count > kMaxEntries) {
        *error = u"El archivo ZIP tiene demasiadas entradas (maximo %1)"_s.arg(kMaxEntries);
        return false;
    }
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(m_zip, index, ZIP_FL_ENC_GUESS, &stat) != 0 || !stat.name) {
            *error = u"El archivo ZIP esta dañado"_s;
            return false;
        }
        const QString name = QString::fromUtf8(stat.name);
        // Every check runs on every entry, including folders and files that are skipped below, so
        // one bad name anywhere refuses the whole archive.
        if (isUnsafePath(name) || isLink(m_zip, index)) {
            *error = u"El archivo ZIP contiene una ruta no permitida: %1"_s.arg(name);
            return false;
        }
        // The encryption method is only checked when libzip marks that stat field valid.
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
            *error = u"El archivo ZIP contiene archivos cifrados: %1"_s.arg(name);
            return false;
        }
        QString normalised = name;
        normalised.replace(u'\\', u'/');
        if (normalised.endsWith(u'/'))
            continue; // a folder
        const QStringList parts = normalised.split(u'/', Qt::SkipEmptyParts);
        // Empty components are dropped, so "a//b.pdf" flattens to "b.pdf". Entries under any
        // "__MACOSX" folder, or whose base name starts with a dot, are skipped silently rather
        // than refused.
        if (parts.isEmpty() || parts.contains(u"__MACOSX"_s) || parts.last().startsWith(u'.'))
            continue;
        // Only the base name is kept, so "carpeta/FT-1.pdf" becomes "FT-1.pdf". stat.size is the
        // declared uncompressed size that extract holds the stream to.
        out->push_back({index, parts.last(), stat.size});
    }
    return true;
}

ZipArchive::Extracted ZipArchive::extract(const ArchiveEntry &entry, const QString &targetPath,
                                          quint64 *budget, QString *error) const
{
    zip_file_t *source = zip_fopen_index(m_zip, entry.index, 0);
    if (!source) {
        *error = u"No se pudo leer %1 del archivo ZIP"_s.arg(entry.fileName);
        return Extracted::Damaged;
    }
    QFile target(targetPath);
    // NewOnly fails when the target already exists, so an existing file is never overwritten here.
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        zip_fclose(source);
        *error = u"No se pudo escribir %1"_s.arg(entry.fileName);
        return Extracted::WriteFailed;
    }
    // Chunked, so a large entry costs no more memory than a small one.
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    quint64 total = 0;
    Extracted outcome = Extracted::Ok;
    for (;;) {
        const zip_int64_t read = zip_fread(source, buffer.data(), buffer.size());
        if (read < 0) {
            outcome = Extracted::Damaged;
            break;
        }
        if (read == 0)
            break;
        const auto length = static_cast<quint64>(read);
        total += length;
        // Stops as soon as the stream yields more than the declared size, so an entry that
        // under-declares is cut off after at most one extra chunk.
        if (total > entry.size) {
            outcome = Extracted::Damaged;
            break;
        }
        // Checked before subtracting, and chunks already written stay charged. Example: with 100
        // KiB left and a 200 KiB entry, the first 64 KiB chunk leaves 36 KiB; the second stops
        // with OverBudget, and *budget stays at 36 KiB although the file is removed.
        if (length > *budget) {
            outcome = Extracted::OverBudget;
            break;
        }
        *budget -= length;
        if (target.write(buffer.constData(), read) != read) {
            outcome = Extracted::WriteFailed;
            break;
        }
    }
    const bool closed = zip_fclose(source) == 0;
    // A stream that ends short of the declared size, or a failed close, counts as damage, but only
    // when no earlier failure was recorded, so the first failure is the one reported.
    if (outcome == Extracted::Ok && (!closed || total != entry.size))
        outcome = Extracted::Damaged;
    if (outcome == Extracted::Ok && !target.flush())
        outcome = Extracted::WriteFailed;
    target.close();
    // Any failure removes the partial file. OverBudget and WriteFailed share the write message and
    // differ only in the returned value.
    if (outcome != Extracted::Ok) {
        target.remove();
        *error = outcome == Extracted::Damaged
            ? u"El archivo %1 dentro del ZIP esta dañado"_s.arg(entry.fileName)
            : u"No se pudo escribir %1"_s.arg(entry.fileName);
    }
    return outcome;
}

} // namespace demo
