#pragma once

#include "core/dialogs/native_dialogs.h"

#include <QList>

#include <optional>

namespace testsupport {

// Scripted pickers: each call takes the next answer (none = the user closed the dialog). With no
// answer left, it answers `fallback`.
class FakeDialogs : public dialogs::NativeDialogs
{
public:
    QList<std::optional<QString>> answers;
    std::optional<QString> fallback;
    int folderRequests = 0;
    int fileRequests = 0;
    QStringList lastExtensions;

    QCoro::Task<std::optional<QString>> chooseFolder() override
    {
        ++folderRequests;
        co_return next();
    }
    QCoro::Task<std::optional<QString>> chooseFile(QStringList extensions) override
    {
        ++fileRequests;
        lastExtensions = extensions;
        co_return next();
    }

private:
    std::optional<QString> next()
    {
        if (answers.isEmpty())
            return fallback;
        return answers.takeFirst();
    }
};

} // namespace testsupport
