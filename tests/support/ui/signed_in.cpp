/*
 * Produces the login JSON the fake portal returns, and signs in by typing into the real login form
 * and then waiting for the router to reach /home.
 */
#include "support/ui/signed_in.h"

#include "features/shared/widgets/custom_text_form_field.h"
#include "support/core/await.h"
#include "support/ui/ui_helpers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

namespace testsupport {

using namespace Qt::StringLiterals;

QByteArray loginAnswer(const QString &role, const QString &razon, const QString &token)
{
    // All user fields are fixed except role, token and razon, which come from the arguments.
    const QJsonObject o {{u"idUsuario"_s, 9},
                         {u"email"_s, u"ana@x.mx"_s},
                         {u"nombre"_s, u"Ana"_s},
                         {u"fecha_alta"_s, u"2024-01-01"_s},
                         {u"fecha_mod"_s, u"2024-01-02"_s},
                         {u"role"_s, role},
                         {u"token"_s, token},
                         {u"razon"_s, razon},
                         {u"rfc"_s, u"AAA010101AA1"_s}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

bool signInThroughTheScreen(AppHarness &harness, FakePortal &portal, const QString &role,
                            const QString &razon)
{
    // The route is registered before the form is submitted, so the login request finds its answer.
    portal.on("POST", "/login/velmoranes", FakeReply::json(200, loginAnswer(role, razon)));
    auto *user = findField<shared::CustomTextFormField>(harness.page(), u"Correo electronico"_s);
    auto *password = findField<shared::CustomTextFormField>(harness.page(), u"Contraseña"_s);
    // Returns false without typing anything when either field is missing from the current page.
    if (!user || !password)
        return false;
    QTest::keyClicks(user->lineEdit(), u"ana@x.mx"_s);
    QTest::keyClicks(password->lineEdit(), u"pw"_s);
    QTest::keyClick(password->lineEdit(), Qt::Key_Return);
    // Waits up to five seconds; false means the router never reached /home.
    return spinUntil([&] { return harness.location() == u"/home"_s; }, 5000);
}

} // namespace testsupport
