#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace net {

// A failed HTTP call. `connect`: the connection could not be opened; `catchAll`: it broke after
// opening, the answer was unreadable or its JSON did not decode; `status`: an answer outside
// 200..299 (status and body kept).
class HttpError : public std::runtime_error
{
public:
    enum class Kind { connect, catchAll, status };

    HttpError(Kind kind, QString description, int status = 0, QByteArray body = {},
              QString contentType = {})
        : std::runtime_error(description.toStdString())
        , m_kind(kind)
        , m_description(std::move(description))
        , m_status(status)
        , m_body(std::move(body))
        , m_contentType(std::move(contentType))
    { }

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const QString &description() const { return m_description; }
    [[nodiscard]] int status() const { return m_status; }
    [[nodiscard]] const QByteArray &body() const { return m_body; }
    [[nodiscard]] const QString &contentType() const { return m_contentType; }

private:
    Kind m_kind;
    QString m_description;
    int m_status;
    QByteArray m_body;
    QString m_contentType;
};

// An answer arrived but did not have the expected shape.
class MappingError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A failure that carries no message for the user: the caller shows its own fixed text.
class PlainFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A local file that a request should send could not be opened or read.
class LocalFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A value that cannot travel as one path segment (only dots): refused before any request.
class InvalidPathValue : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace net
