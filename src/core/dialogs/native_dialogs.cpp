/*
 * Holds one process-wide NativeDialogs in a function-local shared pointer: setNativeDialogs
 * replaces it, and nativeDialogs shares it or throws std::logic_error while none is set.
 */
#include "core/dialogs/native_dialogs.h"

#include <stdexcept>

namespace dialogs {

namespace {
std::shared_ptr<NativeDialogs> &current()
{
    static std::shared_ptr<NativeDialogs> instance;
    return instance;
}
} // namespace

void setNativeDialogs(std::shared_ptr<NativeDialogs> dialogs)
{
    current() = std::move(dialogs);
}

std::shared_ptr<NativeDialogs> nativeDialogs()
{
    if (!current())
        throw std::logic_error("no native dialogs installed");
    return current();
}

} // namespace dialogs
