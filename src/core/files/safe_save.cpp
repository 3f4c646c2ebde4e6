#include "core/files/safe_save.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

#include <filesystem>

namespace files {

using namespace Qt::StringLiterals;

namespace {

// Characters that change how a name reads without showing: bidirectional overrides and
// isolates, zero-width marks and joiners, the byte order mark, the soft hyphen.
bool isInvisibleControl(char16_t u)
{
    return (u >= 0x200B && u <= 0x200F) || (u >= 0x202A && u <= 0x202E)
        || (u >= 0x2060 && u <= 0x2069) || u == 0xFEFF || u == 0x061C || u == 0x00AD || u == 0x180E;
}

// What Windows treats as a device, whatever follows the first dot and however the stem ends in
// blanks ("CON .pdf", "conin$.txt", "COM¹").
bool isDeviceName(const QString &name)
{
    static const QRegularExpression device(
        u"^(CON|PRN|AUX|NUL|CONIN\\$|CONOUT\\$|COM[1-9\u00B9\u00B2\u00B3]|LPT[1-9\u00B9\u00B2\u00B3])$"_s,
        QRegularExpression::CaseInsensitiveOption);
    QString stem = name.section(u'.', 0, 0);
    while (stem.endsWith(u' '))
        stem.chop(1);
    return device.match(stem).hasMatch();
}

void dropTrailingDotsAndBlanks(QString &name)
{
    while (!name.isEmpty() && (name.endsWith(u'.') || name.endsWith(u' ')))
        name.chop(1);
}

// How many UTF-16 units from the start of `text` fit in `room` bytes of UTF-8, without splitting a
// surrogate pair (a lone surrogate is written as U+FFFD, three bytes). One pass: a server can send
// a name of any length.
qsizetype unitsFitting(const QString &text, qsizetype room)
{
    qsizetype bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const char16_t u = text[i].unicode();
        qsizetype units = 1;
        qsizetype length = 3;
        if (u < 0x80)
            length = 1;
        else if (u < 0x800)
            length = 2;
        else if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            units = 2, length = 4;
        if (bytes + length > room)
            break;
        bytes += length;
        i += units;
    }
    return i;
}

// Shortens the part before the extension until the whole name fits in `maxBytes` of UTF-8 (which
// also keeps it within as many UTF-16 units), never splitting a surrogate pair.
QString fitLength(const QString &name, int maxBytes)
{
    if (unitsFitting(name, maxBytes) == name.size())
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    const bool hasExtension = dot > 0 && name.size() - dot <= 16;
    const QString extension = hasExtension ? name.mid(dot) : QString();
    QString stem = hasExtension ? name.left(dot) : name;
    stem.truncate(unitsFitting(stem, maxBytes - extension.toUtf8().size()));
    dropTrailingDotsAndBlanks(stem);
    return stem + extension;
}

} // namespace

std::optional<QString> safeFileName(const QString &serverName)
{
    QString name = serverName;
    const auto cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (cut >= 0)
        name = name.mid(cut + 1);
    QString kept;
    kept.reserve(name.size());
    for (const QChar c : std::as_const(name)) {
        const char16_t u = c.unicode();
        if (isInvisibleControl(u))
            continue;
        if (u < 0x20 || u == 0x7f || u == u'<' || u == u'>' || u == u':' || u == u'"' || u == u'|'
            || u == u'?' || u == u'*')
            kept.append(u'_');
        else
            kept.append(c);
    }
    name = kept;
    dropTrailingDotsAndBlanks(name);
    if (name.isEmpty() || name == u"."_s || name == u".."_s)
        return std::nullopt;
    // A server must not be able to replace a hidden file (".bashrc", ".ssh") in the chosen folder.
    if (name.startsWith(u'.'))
        name[0] = u'_';
    if (isDeviceName(name))
        name.prepend(u'_');
    name = fitLength(name, maxFileNameBytes);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

QString saveDownload(const net::DownloadedFile &download, const QString &folder,
                     const QString &name)
{
    const auto safe = safeFileName(name);
    if (!safe)
        throw FileWriteError("the file name cannot be saved safely");
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        throw FileWriteError("the chosen folder does not exist");
    const QString target = dir.filePath(*safe);
    // The safe name has no separators, so the target is always directly inside the folder.
    if (QFileInfo(target).absolutePath() != QFileInfo(dir.absolutePath()).absoluteFilePath())
        throw FileWriteError("the file would land outside the chosen folder");

    // An existing link is replaced, never followed: what it points at stays untouched.
    if (QFileInfo(target).isSymLink() && !QFile::remove(target))
        throw FileWriteError("an existing link in the chosen folder cannot be replaced");
    // The saved file gets the permissions it would get as any new file of the user (or keeps
    // those of the file it replaces), on every path below: a placeholder made the ordinary way
    // tells what they are, and is removed again if the save fails.
    QFileDevice::Permissions permissions;
    bool placeholder = false;
    if (QFileInfo::exists(target)) {
        permissions = QFile::permissions(target);
    } else {
        QFile probe(target);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw FileWriteError("the file cannot be created in the chosen folder");
        permissions = probe.permissions();
        probe.close();
        placeholder = true;
    }
    struct Placeholder
    {
        const QString &path;
        bool pending;
        ~Placeholder()
        {
            if (pending)
                QFile::remove(path);
        }
    } cleanup {target, placeholder};

    // Same file system: moving the finished download into place is atomic and copies nothing.
    if (auto *temporary = dynamic_cast<QTemporaryFile *>(download.file.get());
        temporary && temporary->size() == download.size && temporary->flush()) {
        const QString from = temporary->fileName();
        // Windows refuses to move a file that is still open.
        temporary->close();
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(from.toStdU16String()),
                                std::filesystem::path(target.toStdU16String()), error);
        if (!error) {
            temporary->setAutoRemove(false);
            QFile::setPermissions(target, permissions);
            cleanup.pending = false;
            return target;
        }
    }

    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw FileWriteError("the file cannot be created in the chosen folder");
    QFile *in = download.file.get();
    if (in && !in->isOpen() && !in->open(QIODevice::ReadOnly))
        throw FileWriteError("the downloaded data is not available");
    if (!in || !in->seek(0))
        throw FileWriteError("the downloaded data is not available");
    QByteArray buffer;
    qint64 copied = 0;
    for (;;) {
        buffer = in->read(1 << 20);
        if (buffer.isEmpty())
            break;
        if (out.write(buffer) != buffer.size()) {
            out.cancelWriting();
            throw FileWriteError("the file could not be written");
        }
        copied += buffer.size();
    }
    if (copied != download.size) {
        out.cancelWriting();
        throw FileWriteError("the downloaded data is incomplete");
    }
    if (!out.commit())
        throw FileWriteError("the file could not be saved");
    QFile::setPermissions(target, permissions);
    cleanup.pending = false;
    return target;
}

} // namespace files
