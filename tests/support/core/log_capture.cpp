/*
 * Installs a process-wide message handler that appends each message's text to a mutex-guarded
 * list. The constructor clears the list, and the destructor restores the previous handler.
 */
#include "support/core/log_capture.h"

#include <QMutex>

namespace testsupport {

namespace {
// The list is global because a Qt message handler is a plain function with no object to write
// into.
QMutex g_mutex;
QStringList g_messages;

void handler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker lock(&g_mutex);
    g_messages.append(message);
}
} // namespace

LogCapture::LogCapture()
{
    QMutexLocker lock(&g_mutex);
    g_messages.clear();
    m_previous = qInstallMessageHandler(handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
}

QStringList LogCapture::messages() const
{
    QMutexLocker lock(&g_mutex);
    return g_messages;
}

bool LogCapture::contains(const QString &fragment) const
{
    const auto all = messages();
    for (const auto &m : all)
        if (m.contains(fragment))
            return true;
    return false;
}

} // namespace testsupport
