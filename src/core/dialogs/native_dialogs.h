#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace dialogs {

// The operating system's file and folder pickers. The product uses QFileDialog; tests script it.
class NativeDialogs
{
public:
    virtual ~NativeDialogs() = default;
    // A folder to save into, or none when the user closed the dialog without choosing.
    virtual QCoro::Task<std::optional<QString>> chooseFolder() = 0;
    // One existing file with one of the extensions ("zip"), or none.
    virtual QCoro::Task<std::optional<QString>> chooseFile(QStringList extensions) = 0;
};

void setNativeDialogs(std::shared_ptr<NativeDialogs> dialogs);
[[nodiscard]] std::shared_ptr<NativeDialogs> nativeDialogs();

} // namespace dialogs
