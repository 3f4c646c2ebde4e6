#pragma once

#include <QStringList>
#include <QtMessageHandler>

namespace testsupport {

// Collects every Qt log message while alive (and still lets none through to the console).
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    [[nodiscard]] QStringList messages() const;
    [[nodiscard]] bool contains(const QString &fragment) const;

private:
    QtMessageHandler m_previous;
};

} // namespace testsupport
