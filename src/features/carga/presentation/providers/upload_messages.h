#pragma once

#include "features/shared/presentation/messages.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>

namespace carga {

inline constexpr auto archivesUploaded = u"Archivos Cargados";
inline constexpr auto noArchiveUploaded = u"No se cargo ningun archivo";
inline constexpr auto uploadFailedPrefix = u"Error al subir archivos: ";

// A short Spanish description of why an upload failed, for the user: never a library's text.
[[nodiscard]] QString describeUploadFailure(std::exception_ptr failure);

// Runs one archive upload of a repository (true: accepted with status 200; false: no file chosen
// or another success status) and turns its outcome into the messages of the upload screens. No
// failure escapes.
QCoro::Task<shared::MessagePair> uploadMessages(std::function<QCoro::Task<bool>()> upload);

} // namespace carga
