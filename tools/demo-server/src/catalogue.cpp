/*
 * Keeps a catalogue of uploaded files on disk, one folder per Kind under <root>/catalogo, with a
 * PNG preview for each file in a sibling -previews folder and a tmp folder for scratch work.
 * Listing and searching hold m_lock shared, while remove and the final step of import hold it
 * exclusively. import checks every entry of every ZIP before writing anything, then extracts and
 * draws previews in a staging folder under tmp. Only after that does it move files and previews
 * into place under the lock. Every name used to build a catalogue path passes isSafeName first.
 */
#include "catalogue.h"

#include "documents.h"
#include "zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <mutex>

using namespace Qt::Literals::StringLiterals;

namespace demo {

namespace {

// At most 8 GiB of declared, and later extracted, content per import.
constexpr quint64 kMaxImportBytes = 8ULL * 1024 * 1024 * 1024;
constexpr qint64 kFreeSpaceMargin = 64LL * 1024 * 1024;
const QString kPreviewSuffix = u".preview.png"_s;

QString kindFolder(Kind kind)
{
    switch (kind) {
    case Kind::Fichas:
        return u"fichas"_s;
    case Kind::Imagenes:
        return u"imagenes"_s;
    case Kind::Flyers:
        return u"flyers"_s;
    }
    return {};
}

// Anything but a PDF counts as a picture; it is only used for flyers, whose other accepted
// suffixes are images.
bool isPictureName(const QString &name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    return suffix != u"pdf";
}

// Decodes straight at a size fitted to box, keeping the aspect ratio and applying the stored
// orientation: a 1600x800 image in a 320x240 box is read as 320x160. If the header gives no size,
// the image is read unscaled, and unreadable files give a null image.
QImage scaledPicture(const QString &path, QSize box)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize original = reader.size();
    if (original.isValid())
        reader.setScaledSize(original.scaled(box, Qt::KeepAspectRatio));
    return reader.read();
}

// Uploaded PDFs cannot be rasterised here, so they get a drawn card with their name instead.
QImage previewFor(Kind kind, const QString &nombre, const QString &path)
{
    const QString base = QFileInfo(nombre).completeBaseName();
    const QColor colour = colourFor(base);
    switch (kind) {
    case Kind::Fichas:
        return drawDocumentPreview({base, u"Ficha tecnica"_s, {nombre}, colour}, QSize(240, 320));
    case Kind::Imagenes: {
        QImage picture = scaledPicture(path, QSize(320, 240));
        // An image that cannot be decoded gets a drawn product picture instead.
        return picture.isNull() ? drawProductPicture(base, colour, QSize(320, 240)) : picture;
    }
    case Kind::Flyers: {
        // PDF flyers, and pictures that fail to decode, fall through to a drawn flyer.
        if (isPictureName(nombre)) {
            QImage picture = scaledPicture(path, QSize(300, 300));
            if (!picture.isNull())
                return picture;
        }
        return drawFlyer(base, u"Flyer"_s, colour, QSize(300, 300));
    }
    }
    return {};
}

// Names in refusals stay readable however long the archive made them.
QString shortened(const QString &name)
{
    // Keeps the first 80 characters and marks the cut with an ellipsis.
    return name.size() > 80 ? name.left(80) + u'…' : name;
}

// std::filesystem::rename replaces an existing target and works only within one file system.
// Errors come back through error_code rather than as an exception.
bool moveReplacing(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(from).toStdString(),
                            QFile::encodeName(to).toStdString(), error);
    return !error;
}

} // namespace

Catalogue::Catalogue(QString root)
    : m_root(std::move(root))
{ }

QString Catalogue::dir(Kind kind) const
{
    return m_root + u"/catalogo/"_s + kindFolder(kind);
}

QString Catalogue::previewDir(Kind kind) const
{
    return m_root + u"/catalogo/"_s + kindFolder(kind) + u"-previews"_s;
}

QString Catalogue::scratchDir() const
{
    return m_root + u"/tmp"_s;
}

// mkpath also succeeds when a folder already exists, so repeated calls are harmless. The first
// failure stops the loop and fills error.
bool Catalogue::ensureLayout(QString *error) const
{
    QDir root(m_root);
    for (const Kind kind : {Kind::Fichas, Kind::Imagenes, Kind::Flyers}) {
        if (!root.mkpath(dir(kind)) || !root.mkpath(previewDir(kind))) {
            *error = u"cannot create the catalogue folders under %1"_s.arg(m_root);
            return false;
        }
    }
    if (!root.mkpath(scratchDir())) {
        *error = u"cannot create %1"_s.arg(scratchDir());
        return false;
    }
    return true;
}

QString Catalogue::previewName(const QString &nombre)
{
    return nombre + kPreviewSuffix;
}

bool Catalogue::isPreviewName(const QString &name)
{
    return name.endsWith(kPreviewSuffix, Qt::CaseInsensitive);
}

// A leading dot rules out hidden names as well as . and .. entries. With the 12-byte preview
// suffix, names may use at most 243 UTF-8 bytes.
bool Catalogue::isSafeName(const QString &name)
{
    // The preview sits beside it under a longer name, and both must fit the file system's
    // 255-byte limit.
    if (name.isEmpty() || name.startsWith(u'.')
        || name.toUtf8().size() > 255 - kPreviewSuffix.toUtf8().size())
        return false;
    // Path separators and control characters are refused, so a name stays a single entry inside
    // its folder.
    return std::none_of(name.begin(), name.end(), [](QChar ch) {
        return ch == u'/' || ch == u'\\' || ch.unicode() < 0x20 || ch.unicode() == 0x7F;
    });
}

QStringList Catalogue::acceptedSuffixes(Kind kind)
{
    switch (kind) {
    case Kind::Fichas:
        return {u"pdf"_s};
    case Kind::Imagenes:
        return {u"png"_s, u"jpg"_s, u"jpeg"_s, u"webp"_s, u"gif"_s, u"bmp"_s};
    case Kind::Flyers:
        return {u"pdf"_s, u"png"_s, u"jpg"_s, u"jpeg"_s};
    }
    return {};
}

// Expects m_lock to be held by the caller. Sorts ignoring case and breaks ties by case, so the
// order is total: A.pdf comes before a.pdf, and both come before b.pdf. Each entry's preview name
// is derived, not checked on disk.
std::vector<Entry> Catalogue::listLocked(Kind kind) const
{
    QStringList names = QDir(dir(kind)).entryList(QDir::Files | QDir::NoSymLinks, QDir::Unsorted);
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    std::vector<Entry> entries;
    entries.reserve(names.size());
    for (const QString &name : names)
        entries.push_back({name, previewName(name)});
    return entries;
}

std::vector<Entry> Catalogue::list(Kind kind) const
{
    const std::shared_lock lock(m_lock);
    return listLocked(kind);
}

// A blank query returns nothing rather than everything. Otherwise it keeps the names that contain
// the trimmed text, ignoring case.
std::vector<Entry> Catalogue::search(Kind kind, const QString &modelo) const
{
    const QString wanted = modelo.trimmed();
    if (wanted.isEmpty())
        return {};
    std::vector<Entry> entries = list(kind);
    std::erase_if(entries, [&](const Entry &entry) {
        return !entry.nombre.contains(wanted, Qt::CaseInsensitive);
    });
    return entries;
}

std::optional<QString> Catalogue::filePath(Kind kind, const QString &nombre) const
{
    if (!isSafeName(nombre))
        return std::nullopt;
    const QString path = dir(kind) + u'/' + nombre;
    const QFileInfo info(path);
    // Symlinks are refused even when they point at a file, so only real files inside the folder
    // are returned.
    if (!info.isFile() || info.isSymLink())
        return std::nullopt;
    return path;
}

std::optional<QString> Catalogue::previewPath(Kind kind, const QString &preview) const
{
    // Only names carrying the preview suffix can reach the previews folder.
    if (!isSafeName(preview) || !isPreviewName(preview))
        return std::nullopt;
    const QString path = previewDir(kind) + u'/' + preview;
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink())
        return std::nullopt;
    return path;
}

// Returns HTTP status codes: 404 for an unsafe or absent name, 500 when the file cannot be
// deleted, and 200 otherwise, even if the preview was already gone.
int Catalogue::remove(Kind kind, const QString &nombre)
{
    const std::unique_lock lock(m_lock);
    const auto path = filePath(kind, nombre);
    if (!path)
        return 404;
    if (!QFile::remove(*path))
        return 500;
    QFile::remove(previewDir(kind) + u'/' + previewName(nombre));
    return 200;
}

bool Catalogue::addFile(Kind kind, const QString &nombre, const QByteArray &bytes,
                        const QImage &preview)
{
    if (!isSafeName(nombre))
        return false;
    // QSaveFile writes beside the target, and commit replaces it only after every byte was
    // written, so a half-written file never takes the catalogue name.
    QSaveFile file(dir(kind) + u'/' + nombre);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return false;
    // The result reports only the preview's save; the file itself is already committed by then.
    return preview.save(previewDir(kind) + u'/' + previewName(nombre), "PNG");
}

ImportResult Catalogue::import(Kind kind, const std::vector<QString> &archivePaths)
{
    struct Planned
    {
        // Points into archives, which owns each ZipArchive until import returns; moving the
        // unique_ptr there keeps the address.
        const ZipArchive *archive;
        ArchiveEntry entry;
    };
    std::vector<std::unique_ptr<ZipArchive>> archives;
    std::vector<Planned> planned;
    QSet<QString> seen;
    quint64 total = 0;
    const QStringList suffixes = acceptedSuffixes(kind);

    for (const QString &path : archivePaths) {
        QString error;
        auto archive = ZipArchive::open(path, &error);
        // Any unreadable archive fails the whole import before anything is extracted.
        if (!archive)
            return {400, error, {}};
        std::vector<ArchiveEntry> entries;
        if (!archive->entries(&entries, &error))
            return {400, error, {}};
        for (const ArchiveEntry &entry : entries) {
            const QString suffix = QFileInfo(entry.fileName).suffix().toLower();
            if (!suffixes.contains(suffix)) {
                return {400,
                        u"Formato no permitido: %1 (se aceptan %2)"_s.arg(entry.fileName,
                                                                          suffixes.join(u", "_s)),
                        {}};
            }
            // Preview-like names are refused because staging keeps files and previews in one
            // folder, where they would collide.
            if (!isSafeName(entry.fileName) || isPreviewName(entry.fileName))
                return {400,
                        u"Nombre de archivo no permitido: %1"_s.arg(shortened(entry.fileName)),
                        {}};
            if (seen.contains(entry.fileName))
                return {400, u"El archivo %1 aparece dos veces"_s.arg(entry.fileName), {}};
            seen.insert(entry.fileName);
            // Declared sizes come from the sender: a sum that would wrap is simply too large.
            if (entry.size > kMaxImportBytes - total)
                return {400, u"El contenido del ZIP es demasiado grande"_s, {}};
            // Only reached when the entry fits: with 7 GiB planned, a 2 GiB entry was refused
            // above because just 1 GiB remained.
            total += entry.size;
            planned.push_back({archive.get(), entry});
        }
        archives.push_back(std::move(archive));
    }
    if (planned.empty())
        return {400, u"El archivo ZIP no contiene archivos"_s, {}};
    const QStorageInfo storage(m_root);
    // Free space minus the 64 MiB margin, floored at zero so the subtraction cannot wrap.
    const quint64 available = storage.isValid() && storage.bytesAvailable() > kFreeSpaceMargin
        ? static_cast<quint64>(storage.bytesAvailable() - kFreeSpaceMargin)
        : 0;
    // When the volume cannot be queried, the space check is skipped and only the size cap applies.
    if (storage.isValid() && available < total)
        return {507, u"No hay espacio suficiente en el servidor"_s, {}};
    // What is written counts, not what was declared: extraction stops at whichever limit is
    // nearer, the size cap or the free space.
    const bool diskIsTheLimit = storage.isValid() && available < kMaxImportBytes;
    // With 3 GiB available, the budget is 3 GiB and running out means a full disk (507); with 20
    // GiB available, it is the 8 GiB cap (400). The same budget variable is passed to every
    // extraction.
    quint64 budget = diskIsTheLimit ? available : kMaxImportBytes;

    // Extract next to the catalogue (same file system), then move everything in at once.
    QTemporaryDir staging(scratchDir() + u"/import-XXXXXX"_s);
    if (!staging.isValid())
        return {500, u"No se pudo preparar la carga"_s, {}};
    ImportResult result;
    for (const Planned &item : planned) {
        QString error;
        const QString target = staging.filePath(item.entry.fileName);
        switch (item.archive->extract(item.entry, target, &budget, &error)) {
        case ZipArchive::Extracted::Ok:
            break;
        case ZipArchive::Extracted::Damaged:
            return {400, error, {}};
        case ZipArchive::Extracted::OverBudget:
            if (diskIsTheLimit)
                return {507, u"No hay espacio suficiente en el servidor"_s, {}};
            return {400, u"El contenido del ZIP es demasiado grande"_s, {}};
        case ZipArchive::Extracted::WriteFailed:
            // Staging is next to the catalogue, on our own disk: a full disk is what fails there.
            return {507, u"No hay espacio suficiente en el servidor"_s, {}};
        }
        const QImage preview = previewFor(kind, item.entry.fileName, target);
        if (preview.isNull()
            || !preview.save(staging.filePath(previewName(item.entry.fileName)), "PNG"))
            return {
                500, u"No se pudo generar la vista previa de %1"_s.arg(item.entry.fileName), {}};
        result.names.append(item.entry.fileName);
    }

    // The lock is taken only for the moves, so extraction and preview drawing do not block
    // readers. Listings wait out the moves instead of seeing them halfway.
    const std::unique_lock lock(m_lock);
    for (const QString &name : std::as_const(result.names)) {
        if (!moveReplacing(staging.filePath(name), dir(kind) + u'/' + name)
            || !moveReplacing(staging.filePath(previewName(name)),
                              previewDir(kind) + u'/' + previewName(name)))
            return {500, u"No se pudo guardar %1"_s.arg(name), {}};
    }
    result.detail = u"Archivos cargados: %1"_s.arg(result.names.size());
    return result;
}

} // namespace demo
