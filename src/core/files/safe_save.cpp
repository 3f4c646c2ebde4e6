#include "core/files/safe_save.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

#include <filesystem>

namespace files {

using namespace Qt::StringLiterals;

std::optional<QString> safeFileName(const QString &serverName)
{
    QString name = serverName;
    const auto cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (cut >= 0)
        name = name.mid(cut + 1);
    for (QChar &c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || u == u'<' || u == u'>' || u == u':' || u == u'"' || u == u'|'
            || u == u'?' || u == u'*')
            c = u'_';
    }
    while (!name.isEmpty() && (name.endsWith(u'.') || name.endsWith(u' ')))
        name.chop(1);
    if (name.isEmpty() || name == u"."_s || name == u".."_s)
        return std::nullopt;
    static const QRegularExpression reserved(u"^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\\..*)?$"_s,
                                             QRegularExpression::CaseInsensitiveOption);
    if (reserved.match(name).hasMatch())
        name.prepend(u'_');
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

    // Same file system: moving the finished download into place is atomic and copies nothing.
    if (auto *temporary = dynamic_cast<QTemporaryFile *>(download.file.get());
        temporary && temporary->size() == download.size && temporary->flush()) {
        const QFileDevice::Permissions permissions = QFile::exists(target)
            ? QFile::permissions(target)
            : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                | QFileDevice::ReadOther;
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(temporary->fileName().toStdU16String()),
                                std::filesystem::path(target.toStdU16String()), error);
        if (!error) {
            temporary->setAutoRemove(false);
            QFile::setPermissions(target, permissions);
            return target;
        }
    }

    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw FileWriteError("the file cannot be created in the chosen folder");
    QFile *in = download.file.get();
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
    return target;
}

} // namespace files
