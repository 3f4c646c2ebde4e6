#pragma once

#include "core/dialogs/native_dialogs.h"

#include <QPointer>
#include <QWidget>

namespace ui {

// The native pickers through non-static QFileDialog objects (no nested event loop).
class QtFileDialogs : public dialogs::NativeDialogs
{
public:
    explicit QtFileDialogs(QWidget *parent);
    QCoro::Task<std::optional<QString>> chooseFolder() override;
    QCoro::Task<std::optional<QString>> chooseFile(QStringList extensions) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace ui
