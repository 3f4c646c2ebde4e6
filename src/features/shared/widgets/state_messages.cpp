/*
 * Asks messageToShow which of the two messages to show, if either, and passes it to the snack bar
 * host found for anchor. Nothing happens when there is no message or no host.
 */
#include "features/shared/widgets/state_messages.h"

#include "features/shared/presentation/messages.h"
#include "ui/snack_bar.h"

namespace shared {

void showStateMessage(const QWidget *anchor, const QString &errorMessage,
                      const QString &successMessage)
{
    if (const auto text = messageToShow(errorMessage, successMessage))
        if (auto *host = ui::SnackBarHost::of(anchor))
            host->showMessage(*text);
}

} // namespace shared
