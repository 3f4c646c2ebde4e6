#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace shared {

// The two messages every list and action state record carries ("" when unset).
struct MessagePair
{
    QString errorMessage;
    QString successMessage;
};

inline constexpr auto downloadSaved = u"Archivo Guardado";
inline constexpr auto downloadNotSaved = u"Error al Guardar";
// A download whose transfer or file write failed.
inline constexpr auto downloadTransferError = u"Error al descargar el archivo";
inline constexpr auto downloadWriteError = u"Error al guardar el archivo";

// Which message, if any, a new state record shows: the success message when there is no error,
// the error message when there is no success, nothing otherwise.
[[nodiscard]] std::optional<QString> messageToShow(const QString &errorMessage,
                                                   const QString &successMessage);

// Runs one download of a repository (true: saved; false: no folder chosen) and turns its outcome
// into the messages every download screen shows. Transfer failures, write failures and names that
// cannot travel become their own messages instead of escaping.
QCoro::Task<MessagePair> downloadMessages(std::function<QCoro::Task<bool>()> download);

} // namespace shared
