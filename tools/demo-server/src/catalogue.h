#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>
#include <shared_mutex>
#include <vector>

namespace demo {

enum class Kind { Fichas, Imagenes, Flyers };

struct Entry
{
    QString nombre;
    QString preview;
};

struct ImportResult
{
    int status = 200;
    QString detail;
    QStringList names;
};

// Technical sheets, product images and flyers, each kind a flat folder of files with a folder of
// PNG previews beside it. The file system is the only index: what is on disk is what is served.
class Catalogue
{
public:
    explicit Catalogue(QString root);

    bool ensureLayout(QString *error) const;

    [[nodiscard]] std::vector<Entry> list(Kind kind) const;
    // Case-insensitive substring match of the model on the file name.
    [[nodiscard]] std::vector<Entry> search(Kind kind, const QString &modelo) const;
    [[nodiscard]] std::optional<QString> filePath(Kind kind, const QString &nombre) const;
    [[nodiscard]] std::optional<QString> previewPath(Kind kind, const QString &preview) const;

    // 200 when removed, 404 when there is no such file.
    int remove(Kind kind, const QString &nombre);

    // Extracts uploaded archives into the catalogue; nothing changes unless every archive is
    // acceptable. Same-named files are replaced, which is how staff update a model's files.
    ImportResult import(Kind kind, const std::vector<QString> &archivePaths);

    // Used when the sample catalogue is generated.
    bool addFile(Kind kind, const QString &nombre, const QByteArray &bytes, const QImage &preview);

    [[nodiscard]] QString scratchDir() const;

    [[nodiscard]] static QString previewName(const QString &nombre);
    [[nodiscard]] static bool isPreviewName(const QString &name);
    [[nodiscard]] static bool isSafeName(const QString &name);
    [[nodiscard]] static QStringList acceptedSuffixes(Kind kind);

private:
    [[nodiscard]] QString dir(Kind kind) const;
    [[nodiscard]] QString previewDir(Kind kind) const;
    [[nodiscard]] std::vector<Entry> listLocked(Kind kind) const;

    QString m_root;
    mutable std::shared_mutex m_lock;
};

} // namespace demo
