/*
 * Implements the window's snack bar. The constructor builds a plain-text label in an inset row,
 * makes the bar a hidden child of the window and filters that window's events, and `of` finds the
 * bar again by its object name. showMessage hides any current message, sets the text, counts it,
 * places the bar along the bottom, raises it and starts a single-shot timer whose timeout hides it
 * again. The filter moves the bar on each window resize and raises it again as the window gains
 * children.
 */
#include "ui/snack_bar.h"

#include "ui/plain_text.h"
#include "ui/theme_data.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace ui {

SnackBarHost::SnackBarHost(QWidget *window)
    : QWidget(window)
    , m_label(new QLabel(this))
{
    // The object name is the key that `of` searches for; if the two strings differ, `of` returns
    // null.
    setObjectName(QStringLiteral("snackBarHost"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    // Messages may carry a server's text: shown as the characters it is made of, never as markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setFont(ui::font(14));
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, color(scheme().onInverseSurface));
    m_label->setPalette(pal);
    layout->addWidget(m_label);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SnackBarHost::hideCurrent);
    window->installEventFilter(this);
    hide();
}

SnackBarHost *SnackBarHost::of(const QWidget *widget)
{
    if (!widget)
        return nullptr;
    QWidget *top = widget->window();
    return top ? top->findChild<SnackBarHost *>(QStringLiteral("snackBarHost")) : nullptr;
}

void SnackBarHost::showMessage(const QString &text, int durationMs)
{
    hideCurrent();
    m_label->setText(plainText(text));
    ++m_shownCount;
    place();
    show();
    raise();
    m_timer.start(durationMs);
    Q_EMIT messageShown(text);
}

void SnackBarHost::hideCurrent()
{
    m_timer.stop();
    hide();
}

QString SnackBarHost::message() const
{
    // A hidden bar reports an empty message, even though the label still holds the last text.
    return isVisible() ? m_label->text() : QString();
}

bool SnackBarHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize)
            place();
        else if (event->type() == QEvent::ChildAdded && isVisible())
            raise();
    }
    return QWidget::eventFilter(watched, event);
}

void SnackBarHost::place()
{
    QWidget *host = parentWidget();
    if (!host)
        return;
    const int w = host->width();
    // The height is at least 48. If the layout reports 68 for this width, the bar is 68 high; if
    // it reports 30, the bar is 48. If it reports nothing (zero or less), the size hint's height
    // is used instead.
    const int h = std::max(
        48, layout()->heightForWidth(w) > 0 ? layout()->heightForWidth(w) : sizeHint().height());
    // Flush with the bottom and full width, so resizing the window moves it along through the
    // filter.
    setGeometry(0, host->height() - h, w, h);
}

void SnackBarHost::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), color(scheme().inverseSurface));
}

} // namespace ui
