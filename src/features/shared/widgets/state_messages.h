#pragma once

#include <QString>

class QWidget;

namespace shared {

// Shows the message a new state record carries, if any, in the snack bar of `anchor`'s window
// (replacing the one on screen).
void showStateMessage(const QWidget *anchor, const QString &errorMessage,
                      const QString &successMessage);

} // namespace shared
