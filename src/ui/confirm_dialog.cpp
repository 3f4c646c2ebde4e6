/*
 * Builds a ModalDialog with a plain-text heading, wrapped body text and a right-aligned row of two
 * buttons, opens it and returns it at once. Each button ends it with done(), 0 for cancel and 1
 * for confirm; because WA_DeleteOnClose is set, the dialog then deletes itself, so the returned
 * pointer is only usable while it is open.
 */
#include "ui/confirm_dialog.h"

#include "ui/buttons.h"
#include "ui/modal_dialog.h"
#include "ui/theme_data.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ui {

using namespace Qt::StringLiterals;

QWidget *showConfirmDialog(QWidget *parent, const QString &title, const QString &text,
                           const QString &confirmText, std::function<void()> onConfirm)
{
    auto *dialog = new ModalDialog(parent);
    // The caller takes no ownership of the dialog.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    dialog->setMinimumWidth(320);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);

    auto *heading = new QLabel(title, dialog);
    // Plain text, so markup characters in the title or text appear literally.
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(ui::font(24));
    layout->addWidget(heading);
    auto *body = new QLabel(text, dialog);
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    body->setFont(ui::font(14));
    QPalette pal = body->palette();
    pal.setColor(QPalette::WindowText, color(scheme().onSurfaceVariant));
    body->setPalette(pal);
    layout->addWidget(body);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // The stretch comes before the buttons and pushes them to the right edge.
    buttons->addStretch(1);
    auto *cancel = new TextButton(u"Cancelar"_s, dialog);
    auto *confirm = new TextButton(confirmText, dialog);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);

    QObject::connect(cancel, &QAbstractButton::clicked, dialog, [dialog] { dialog->done(0); });
    QObject::connect(confirm, &QAbstractButton::clicked, dialog,
                     [dialog, onConfirm = std::move(onConfirm)] {
                         // Closed at once: the caller's work goes on without the dialog.
                         dialog->done(1);
                         // An empty onConfirm is allowed; confirming then only closes the dialog.
                         if (onConfirm)
                             onConfirm();
                     });
    // open() shows the dialog window-modal and returns without running a nested event loop.
    dialog->open();
    // Focus starts on Cancel, not on the button that runs onConfirm.
    cancel->setFocus(Qt::OtherFocusReason);
    return dialog;
}

} // namespace ui
