#pragma once

#include "catalogue.h"
#include "invoices.h"
#include "login_throttle.h"
#include "user_store.h"

#include <QString>

#include <httplib.h>

#include <optional>
#include <string>
#include <vector>

namespace demo {

// The portal's HTTP interface: routing, bearer authentication and role checks, and the handlers.
// Routes are matched on the raw request path, segment by segment, so a percent-encoded "/" inside
// a name can never reach another folder or endpoint.
class PortalServer
{
public:
    PortalServer(UserStore &users, Catalogue &catalogue, InvoiceBook &invoices);

    // The bound port, or -1. Port 0 picks a free one.
    int bind(const std::string &host, int port);
    bool listen();
    void stop();

private:
    enum class Access { Public, SignedIn, Staff };

    struct Call
    {
        const httplib::Request &req;
        httplib::Response &res;
        const httplib::ContentReader *reader;
        std::vector<QString> args;
        std::optional<UserRecord> user;
        QString token;
        bool bodyConsumed = false;
        // Part of the body was left unread: the connection ends after this answer.
        bool closeConnection = false;
    };

    using Handler = void (PortalServer::*)(Call &);

    struct Route
    {
        std::string method;
        std::vector<QString> pattern; // "*" stands for one segment
        Access access;
        Handler handler;
    };

    void dispatch(const std::string &method, const httplib::Request &req, httplib::Response &res,
                  const httplib::ContentReader *reader);
    bool requireUser(Call &call);
    // 0 when the whole body (at most limit bytes) was read, else the status to answer.
    int readBody(Call &call, std::string *body, std::size_t limit);
    bool refuseDeclaredLength(Call &call, std::uint64_t limit);
    void drainBody(Call &call);
    void serveFile(Call &call, const QString &path, const QString &downloadName, bool attachment);

    void login(Call &call);
    void getFichas(Call &call);
    void getImagenes(Call &call);
    void getFlyers(Call &call);
    void getFacturas(Call &call);
    void getFicha(Call &call);
    void getImagen(Call &call);
    void getFlyer(Call &call);
    void getPreview(Call &call);
    void getFlyerPreview(Call &call);
    void getFacturaXml(Call &call);
    void getFacturaPdf(Call &call);
    void getFactura(Call &call, const QString &extension);
    void uploadFichas(Call &call);
    void uploadImagenes(Call &call);
    void uploadFlyers(Call &call);
    void upload(Call &call, Kind kind);
    void deleteFlyer(Call &call);
    void getAllUsers(Call &call);
    void getUser(Call &call);
    void insertUser(Call &call);
    void updateUser(Call &call);
    void deleteUser(Call &call);

    UserStore &m_users;
    Catalogue &m_catalogue;
    InvoiceBook &m_invoices;
    LoginThrottle m_throttle;
    std::vector<Route> m_routes;
    httplib::Server m_server;
};

} // namespace demo
