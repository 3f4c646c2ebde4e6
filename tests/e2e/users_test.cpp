/*
 * Checks the create form, the edit form and the user list against a FakePortal whose answers come
 * from an in-memory list of user JSON records. UsersScreensTest installs answer() as the portal
 * handler and signs in through the login screen. Each test then drives the app only through
 * widgets and inspects the recorded requests afterwards. A test can override any "METHOD target"
 * with a scripted FakeReply, including a delayed one that stays in flight while the test navigates
 * away. Navigation helpers flush deferred deletes, so widgets of the page just left are gone
 * before any lookup.
 */
#include "features/shared/widgets/custom_drop_form_field.h"
#include "features/shared/widgets/custom_text_form_field.h"
#include "features/shared/widgets/edit_custom_text_form_field.h"
#include "features/shared/widgets/full_screen_loader.h"
#include "features/users/presentation/providers/update_user_form_provider.h"
#include "features/users/presentation/providers/user_provider.h"
#include "features/users/presentation/providers/users_provider.h"
#include "support/core/await.h"
#include "support/core/fake_portal.h"
#include "support/core/isolated_preferences.h"
#include "support/core/log_capture.h"
#include "support/ui/app_harness.h"
#include "support/ui/signed_in.h"
#include "support/ui/ui_helpers.h"
#include "ui/app_bar.h"
#include "ui/buttons.h"
#include "ui/data_table.h"
#include "ui/modal_dialog.h"
#include "ui/scaffold.h"
#include "ui/snack_bar.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using namespace testsupport;

// Builds a compact JSON record with fixed dates. QJsonObject keeps its keys sorted, so "id" is
// always followed by "nombre". That means every record contains the text "id":N, with a trailing
// comma, which answer() relies on.
QByteArray userJson(qint64 id, const QString &email, const QString &role,
                    const QString &nombre = u"Ana"_s)
{
    return QJsonDocument(QJsonObject {{u"id"_s, id},
                                      {u"email"_s, email},
                                      {u"nombre"_s, nombre},
                                      {u"fecha_alta"_s, u"2024-01-01"_s},
                                      {u"fecha_mod"_s, u"2024-02-01"_s},
                                      {u"role"_s, role}})
        .toJson(QJsonDocument::Compact);
}

// A portal with a users table: lists, reads, creates, updates and deletes act on `users`, unless
// a test scripts an answer for "METHOD target" in `scripted`.
class UsersScreensTest : public ::testing::Test
{
public:
    // prefs keeps settings away from the real ones. users is the mutable store that answer() reads
    // and changes. scripted holds the per-request overrides.
    IsolatedPreferences prefs;
    FakePortal portal;
    std::unique_ptr<AppHarness> harness;
    QList<QByteArray> users {userJson(1, u"ana@x.mx"_s, u"admin"_s),
                             userJson(2, u"beto@x.mx"_s, u"user"_s, u"Beto"_s),
                             userJson(3, u"ceci@x.mx"_s, u"interno"_s, u"Ceci"_s)};
    QMap<QByteArray, FakeReply> scripted;

    void SetUp() override
    {
        // The handler is set before the harness exists so that start-up requests are answered. It
        // is set again after sign-in so that later requests reach answer() whatever handler was in
        // place during sign-in.
        portal.setHandler([this](const RawRequest &r) { return answer(r); });
        harness = std::make_unique<AppHarness>(portal.baseUrl());
        ASSERT_TRUE(signInThroughTheScreen(*harness, portal, u"admin"_s));
        portal.setHandler([this](const RawRequest &r) { return answer(r); });
    }
    // The harness is destroyed here, before the portal and prefs members are destroyed.
    void TearDown() override { harness.reset(); }

    FakeReply answer(const RawRequest &r)
    {
        // The key looks like "GET /users/get_user_portal/2", which is the form the scripted map is
        // keyed by.
        const QByteArray key = r.method + ' ' + r.target;
        if (scripted.contains(key))
            return scripted.value(key);
        if (r.method == "POST" && r.target == "/login/velmoranes")
            return FakeReply::json(200, loginAnswer(u"admin"_s, u"ACME"_s));
        if (key == "GET /users/get_all_users_portal")
            return FakeReply::json(200, "[" + users.join(',') + "]");
        // For "/users/get_user_portal/2" the id is "2", matched as the text "id":2, in each
        // record. The comma stops "id":1, from matching id 12. A missing id gets a 404 with a
        // detail.
        if (r.method == "GET" && r.target.startsWith("/users/get_user_portal/")) {
            const QByteArray id = r.target.mid(r.target.lastIndexOf('/') + 1);
            for (const auto &u : users)
                if (u.contains(QByteArray("\"id\":" + id + ",")))
                    return FakeReply::json(200, u);
            return FakeReply::json(404, R"({"detail":"No existe"})");
        }
        if (key == "POST /users/insert_user_portal")
            return FakeReply::json(200, "{}");
        // Finds the record whose email equals the body's "usuario" and replaces its nombre and
        // role. The password in the body is ignored. The updated record is what gets returned.
        if (key == "PUT /users/update_portal") {
            const QJsonObject body = QJsonDocument::fromJson(r.body).object();
            for (auto &u : users) {
                QJsonObject o = QJsonDocument::fromJson(u).object();
                if (o.value(u"email"_s) == body.value(u"usuario"_s)) {
                    o[u"nombre"_s] = body.value(u"nombre"_s);
                    o[u"role"_s] = body.value(u"role"_s);
                    u = QJsonDocument(o).toJson(QJsonDocument::Compact);
                    return FakeReply::json(200, u);
                }
            }
            return FakeReply::json(404, "{}");
        }
        // Removes every record carrying that id and answers 200 even when nothing matched.
        if (r.method == "DELETE" && r.target.startsWith("/users/delete_portal/")) {
            const QByteArray id = r.target.mid(r.target.lastIndexOf('/') + 1);
            users.removeIf(
                [&](const QByteArray &u) { return u.contains(QByteArray("\"id\":" + id + ",")); });
            return FakeReply::json(200, R"({"detail":"Usuario eliminado"})");
        }
        return FakeReply::json(404, "{}");
    }

    QWidget *page() { return harness->page(); }
    // Navigation as from a button: the pages that leave are deleted once the event is over.
    void go(const QString &location)
    {
        harness->router().go(location);
        // Without this flush, the page left behind would still exist until the event loop ran, and
        // lookups could find its widgets.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void pop()
    {
        harness->router().pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Returns the requests in the order they were received, filtered by method and by target
    // prefix.
    QList<RawRequest> requestsTo(const QByteArray &method, const QByteArray &prefix)
    {
        QList<RawRequest> out;
        for (const auto &r : portal.requests())
            if (r.method == method && r.target.startsWith(prefix))
                out.append(r);
        return out;
    }
    shared::CustomTextFormField *textField(const QString &label)
    {
        return findField<shared::CustomTextFormField>(page(), label);
    }
    shared::EditCustomTextFormField *editField(const QString &label)
    {
        return findField<shared::EditCustomTextFormField>(page(), label);
    }
    // Returns null unless exactly one drop-down is visible, so the callers below expect one.
    shared::CustomDropDownFormField *dropDown()
    {
        const auto all = visibleChildren<shared::CustomDropDownFormField>(page());
        return all.size() == 1 ? all.first() : nullptr;
    }
    // Picks the entry with the keyboard, as a user would.
    void choose(const QString &text)
    {
        QComboBox *combo = dropDown()->comboBox();
        const int target = combo->findText(text);
        ASSERT_GE(target, 0) << text.toStdString();
        combo->setFocus();
        while (combo->currentIndex() != target)
            QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    }
    void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    // Moves to the end and backspaces one character at a time, so the field sees every edit until
    // it is empty.
    void erase(QLineEdit *edit)
    {
        edit->setFocus();
        edit->end(false);
        while (!edit->text().isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
    }
    QAbstractButton *saveButton() { return findButton(page(), u"Guardar"_s); }
    // Waits up to 5 s for the current snack bar text to match.
    bool snackBarShows(const QString &text)
    {
        return spinUntil([&] { return harness->snackBarMessage() == text; }, 5000);
    }
    // Counts snack bars shown so far. This lets a test tell apart two shows of the same message.
    int snackBarsShown() { return harness->app().snackBars()->shownCount(); }
};

// The create form: which errors show and what is sent.

class CreateUserScreenTest : public UsersScreensTest
{
protected:
    // Waits for the Email field, which shows the create page is in place.
    void open()
    {
        go(u"/create-user"_s);
        ASSERT_NE(textField(u"Email:"_s), nullptr);
    }
    struct Fill
    {
        QString email, password, nombre, rfc, role;
    };
    // Empty strings type nothing. An empty role skips choose and leaves the placeholder entry
    // selected.
    void fill(const Fill &f)
    {
        type(textField(u"Email:"_s)->lineEdit(), f.email);
        type(textField(u"Password:"_s)->lineEdit(), f.password);
        type(textField(u"Nombre:"_s)->lineEdit(), f.nombre);
        type(textField(u"RFC:"_s)->lineEdit(), f.rfc);
        if (!f.role.isEmpty())
            choose(f.role);
    }
    // Label -> shown error, for the five fields.
    QMap<QString, QString> errors()
    {
        QMap<QString, QString> out;
        for (const auto &label : {u"Email:"_s, u"Password:"_s, u"Nombre:"_s, u"RFC:"_s})
            if (const auto e = textField(label)->errorMessage())
                out.insert(label, *e);
        if (const auto e = dropDown()->errorMessage())
            out.insert(u"Perfil de Usuario:"_s, *e);
        return out;
    }
};

// Each case starts from /home so the create page is rebuilt with a fresh form. The last case uses
// an 11-character password, over the 8-character limit.
TEST_F(CreateUserScreenTest, InvalidFormsSendNothingAndShowTheirErrorsOnlyAfterGuardar)
{
    const QString required = u"El campo es requerido"_s;
    struct Case
    {
        const char *name;
        Fill fill;
        QMap<QString, QString> errors;
    };
    const Case cases[] = {
        {"empty",
         {},
         {{u"Email:"_s, required},
          {u"Password:"_s, required},
          {u"Nombre:"_s, required},
          {u"RFC:"_s, required},
          {u"Perfil de Usuario:"_s, required}}},
        {"no RFC",
         {u"eva@x.mx"_s, u"secreto"_s, u"Eva"_s, QString(), u"Interno"_s},
         {{u"RFC:"_s, required}}},
        {"blank RFC",
         {u"eva@x.mx"_s, u"secreto"_s, u"Eva"_s, u"   "_s, u"Interno"_s},
         {{u"RFC:"_s, required}}},
        {"role not chosen",
         {u"eva@x.mx"_s, u"secreto"_s, u"Eva"_s, u"EVA010101AA1"_s, QString()},
         {{u"Perfil de Usuario:"_s, required}}},
        {"password of 11",
         {u"eva@x.mx"_s, u"12345678901"_s, u"Eva"_s, u"EVA010101AA1"_s, u"cliente"_s},
         {{u"Password:"_s, u"El campo no debe ser mayor a 8 caracteres"_s}}},
    };
    for (const auto &c : cases) {
        go(u"/home"_s);
        open();
        fill(c.fill);
        // Errors must stay hidden while typing and appear only once Guardar is clicked.
        EXPECT_TRUE(errors().isEmpty()) << c.name << ": nothing shows before Guardar";
        click(saveButton());
        EXPECT_EQ(errors(), c.errors) << c.name;
    }
    // Waits briefly so a stray request would have arrived before the check that none was sent.
    spinFor(100);
    EXPECT_TRUE(requestsTo("POST", "/users/").isEmpty());
}

// The name is sent untrimmed, the "Interno" entry is sent as "interno", and the token from sign-in
// is sent as a bearer header.
TEST_F(CreateUserScreenTest, ACreationSendsTheBodyAndLeavesAnEmptyFormThatComplainsAtOnce)
{
    LogCapture logs;
    open();
    fill({u"eva@x.mx"_s, u"Pw#9secret"_s, u" Eva Ruiz "_s, u"EVA010101AA1"_s, u"Interno"_s});
    click(saveButton());
    EXPECT_TRUE(snackBarShows(u"Usuario Guardado"_s));
    const auto sent = requestsTo("POST", "/users/insert_user_portal");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(
        sent.first().body,
        R"({"usuario":"eva@x.mx","password":"Pw#9secret","nombre":" Eva Ruiz ","role":"interno","rfc":"EVA010101AA1"})");
    EXPECT_EQ(sent.first().header("authorization"), "Bearer tok-1");

    for (const auto &label : {u"Email:"_s, u"Password:"_s, u"Nombre:"_s, u"RFC:"_s})
        EXPECT_EQ(textField(label)->text(), QString()) << label.toStdString();
    EXPECT_EQ(dropDown()->comboBox()->currentText(), u"Selecciona una opcion"_s);
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_TRUE(saveButton()->isEnabled());

    // The form still counts as posted: an erased field complains at once.
    auto *name = textField(u"Nombre:"_s)->lineEdit();
    type(name, u"E"_s);
    erase(name);
    EXPECT_EQ(errors(), (QMap<QString, QString> {{u"Nombre:"_s, u"El campo es requerido"_s}}));
    // The password must not appear in anything logged during the test.
    EXPECT_FALSE(logs.contains(u"Pw#9secret"_s));
}

// The 300 ms delay keeps each creation in flight, so the second click hits a disabled button and
// sends nothing. Two rounds therefore record exactly two POSTs. "Administrador" is the entry whose
// value is "admin". A 500 answer then shows the generic message.
TEST_F(CreateUserScreenTest, FailuresKeepWhatWasTypedAndShowEveryTime)
{
    FakeReply refused = FakeReply::json(400, R"({"detail":"El usuario ya existe"})");
    refused.delayMs = 300;
    scripted["POST /users/insert_user_portal"] = refused;
    open();
    fill({u"eva@x.mx"_s, u"secreto"_s, u"Eva"_s, u"EVA010101AA1"_s, u"Administrador"_s});
    for (int i = 0; i < 2; ++i) {
        const int shown = snackBarsShown();
        click(saveButton());
        EXPECT_FALSE(saveButton()->isEnabled()) << "one creation at a time";
        click(saveButton());
        ASSERT_TRUE(spinUntil([&] { return snackBarsShown() > shown; }));
        EXPECT_EQ(harness->snackBarMessage(), u"El usuario ya existe"_s);
        EXPECT_TRUE(saveButton()->isEnabled());
    }
    EXPECT_EQ(requestsTo("POST", "/users/insert_user_portal").size(), 2);
    EXPECT_EQ(textField(u"Email:"_s)->text(), u"eva@x.mx"_s);
    EXPECT_EQ(textField(u"RFC:"_s)->text(), u"EVA010101AA1"_s);
    EXPECT_EQ(dropDown()->selectedValue(), u"admin"_s);

    scripted["POST /users/insert_user_portal"] = FakeReply::json(500, "{}");
    click(saveButton());
    EXPECT_TRUE(snackBarShows(u"Error no controlado contacta al administrador"_s));
}

// The 500 ms wait outlasts the 300 ms reply, so the answer arrives after the page is gone. Five
// errors means four text fields plus the drop-down, which proves the form is fresh and unposted.
TEST_F(CreateUserScreenTest, LeavingWhileACreationRunsStartsTheNextVisitEmpty)
{
    FakeReply slow = FakeReply::json(200, "{}");
    slow.delayMs = 300;
    scripted["POST /users/insert_user_portal"] = slow;
    open();
    fill({u"eva@x.mx"_s, u"secreto"_s, u"Eva"_s, u"EVA010101AA1"_s, u"cliente"_s});
    click(saveButton());
    go(u"/home"_s);
    ASSERT_TRUE(
        spinUntil([&] { return !requestsTo("POST", "/users/insert_user_portal").isEmpty(); }));
    spinFor(500);
    open();
    EXPECT_EQ(textField(u"Email:"_s)->text(), QString());
    EXPECT_EQ(dropDown()->comboBox()->currentText(), u"Selecciona una opcion"_s);
    click(saveButton());
    EXPECT_EQ(errors().size(), 5) << "a new, unposted form";
}

// The edit form, opened directly at its route as "Editar" would push it.

class UpdateUserScreenTest : public UsersScreensTest
{
protected:
    // Goes to /home first and then pushes the route, so back returns home. It waits for the
    // Usuario field because the loader shows first.
    void open(qint64 id)
    {
        go(u"/home"_s);
        harness->router().push(u"/users/"_s + QString::number(id));
        ASSERT_TRUE(spinUntil([&] { return editField(u"Usuario:"_s) != nullptr; }));
    }
};

// With the reply held for 300 ms, the loader is the only content at first. Id 99 matches no
// record, so answer() gives 404. The loader then stays and no snack bar appears.
TEST_F(UpdateUserScreenTest, TheLoaderShowsUntilTheUserArrivesAndForeverWhenItDoesNot)
{
    FakeReply slow = FakeReply::json(200, users[1]);
    slow.delayMs = 300;
    scripted["GET /users/get_user_portal/2"] = slow;
    harness->router().push(u"/users/2"_s);
    EXPECT_EQ(visibleChildren<shared::FullScreenLoader>(page()).size(), 1);
    ASSERT_TRUE(spinUntil([&] { return editField(u"Usuario:"_s) != nullptr; }));
    EXPECT_TRUE(visibleChildren<shared::FullScreenLoader>(page()).isEmpty());
    auto *scaffold = qobject_cast<ui::Scaffold *>(page());
    EXPECT_EQ(scaffold->appBar()->title(), u"Actualizar Usuario"_s);
    EXPECT_EQ(scaffold->drawer(), nullptr);

    auto *login = editField(u"Usuario:"_s);
    EXPECT_EQ(login->text(), u"beto@x.mx"_s);
    EXPECT_FALSE(login->lineEdit()->isEnabled());
    EXPECT_EQ(editField(u"Password:"_s)->text(), QString());
    EXPECT_EQ(editField(u"Password:"_s)->lineEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(editField(u"Nombre:"_s)->text(), u"Beto"_s);
    EXPECT_EQ(dropDown()->label(), u"Perfil de usuario:"_s);
    EXPECT_EQ(dropDown()->comboBox()->currentText(), u"Usuario"_s);
    QStringList entries;
    for (int i = 0; i < dropDown()->comboBox()->count(); ++i)
        entries.append(dropDown()->comboBox()->itemText(i));
    EXPECT_EQ(
        entries,
        (QStringList {u"Selecciona una opcion"_s, u"Administrador"_s, u"Interno"_s, u"Usuario"_s}));

    // Goes back before the second push so the missing-user page opens on top of /home.
    click(scaffold->appBar()->backButton());
    harness->router().push(u"/users/99"_s);
    spinFor(300);
    EXPECT_EQ(visibleChildren<shared::FullScreenLoader>(page()).size(), 1) << "no such user";
    EXPECT_EQ(harness->snackBarMessage(), QString());
}

// Each case reopens user 2 on a fresh page. Only the field named in the case may show the
// "required" error after Guardar.
TEST_F(UpdateUserScreenTest, InvalidSavesSendNothing)
{
    const QString required = u"El campo es requerido"_s;
    struct Case
    {
        const char *name;
        std::function<void(UpdateUserScreenTest &)> edit;
        QString field;
    };
    const Case cases[] = {
        {"no password", [](UpdateUserScreenTest &) {}, u"Password:"_s},
        {"blank password",
         [](UpdateUserScreenTest &t) { t.type(t.editField(u"Password:"_s)->lineEdit(), u"  "_s); },
         u"Password:"_s},
        {"cleared name",
         [](UpdateUserScreenTest &t) {
             t.type(t.editField(u"Password:"_s)->lineEdit(), u"nueva"_s);
             t.erase(t.editField(u"Nombre:"_s)->lineEdit());
         },
         u"Nombre:"_s},
        {"no profile",
         [](UpdateUserScreenTest &t) {
             t.type(t.editField(u"Password:"_s)->lineEdit(), u"nueva"_s);
             t.choose(u"Selecciona una opcion"_s);
         },
         u"Perfil de usuario:"_s},
    };
    for (const auto &c : cases) {
        open(2);
        c.edit(*this);
        // Before Guardar, the password field shows no error even though it is empty.
        EXPECT_EQ(editField(u"Password:"_s)->errorMessage(), std::nullopt) << c.name;
        click(saveButton());
        QMap<QString, QString> shown;
        for (const auto &label : {u"Password:"_s, u"Nombre:"_s})
            if (const auto e = editField(label)->errorMessage())
                shown.insert(label, *e);
        // Keyed by the drop-down's own label, which here is "Perfil de usuario:".
        if (const auto e = dropDown()->errorMessage())
            shown.insert(dropDown()->label(), *e);
        EXPECT_EQ(shown, (QMap<QString, QString> {{c.field, required}})) << c.name;
    }
    spinFor(100);
    EXPECT_TRUE(requestsTo("PUT", "/users/").isEmpty());
}

// Each reply is scripted before its click, and the count of shown snack bars tells identical
// messages apart. A 500, a 401 and a 200 carrying only an id all give the error message. Any 200
// with a full record, even one for id 77, gives the success message.
TEST_F(UpdateUserScreenTest, EachSaveShowsItsOwnMessageAndTheFormKeepsItsText)
{
    LogCapture logs;
    open(2);
    type(editField(u"Password:"_s)->lineEdit(), u"Nueva#123"_s);
    choose(u"Interno"_s);
    struct Step
    {
        FakeReply reply;
        QString message;
    };
    const Step steps[] = {
        {FakeReply::json(500, "{}"), u"Error al actualizar usuario"_s},
        {FakeReply::json(401, R"({"detail":"Sesion vencida"})"), u"Error al actualizar usuario"_s},
        {FakeReply::json(200, userJson(2, u"beto@x.mx"_s, u"interno"_s, u"Beto"_s)),
         u"Usuario Actuailzado"_s},
        {FakeReply::json(200, userJson(77, u"otro@x.mx"_s, u"admin"_s)), u"Usuario Actuailzado"_s},
        {FakeReply::json(200, R"({"id":2})"), u"Error al actualizar usuario"_s},
    };
    for (const auto &step : steps) {
        scripted["PUT /users/update_portal"] = step.reply;
        const int shown = snackBarsShown();
        click(saveButton());
        ASSERT_TRUE(spinUntil([&] { return snackBarsShown() > shown; }));
        EXPECT_EQ(harness->snackBarMessage(), step.message);
    }
    const auto sent = requestsTo("PUT", "/users/update_portal");
    ASSERT_EQ(sent.size(), 5);
    // The body has no rfc field, and it keeps the loaded name "Beto".
    EXPECT_EQ(sent.last().body,
              R"({"usuario":"beto@x.mx","password":"Nueva#123","nombre":"Beto","role":"interno"})");
    EXPECT_EQ(editField(u"Password:"_s)->text(), u"Nueva#123"_s) << "not reset after a save";
    EXPECT_EQ(dropDown()->selectedValue(), u"interno"_s);
    EXPECT_FALSE(logs.contains(u"Nueva#123"_s));
}

// A role outside the offered list is added as a fifth entry: the placeholder, the three offered
// profiles, and "auditor". It is sent back unchanged on save.
TEST_F(UpdateUserScreenTest, AProfileTheFormDoesNotOfferIsKeptWhenSaving)
{
    users[1] = userJson(2, u"beto@x.mx"_s, u"auditor"_s, u"Beto"_s);
    open(2);
    EXPECT_EQ(dropDown()->comboBox()->currentText(), u"auditor"_s);
    EXPECT_EQ(dropDown()->comboBox()->count(), 5);
    type(editField(u"Password:"_s)->lineEdit(), u"nueva"_s);
    scripted["PUT /users/update_portal"] = FakeReply::json(200, users[1]);
    click(saveButton());
    EXPECT_TRUE(snackBarShows(u"Usuario Actuailzado"_s));
    EXPECT_TRUE(
        requestsTo("PUT", "/users/update_portal").last().body.contains(R"("role":"auditor")"));
}

// First the test leaves while the load is in flight. After the 500 ms wait, the override is
// removed so open(2) loads normally. Then it leaves while a save is in flight. Both providers must
// end up empty.
TEST_F(UpdateUserScreenTest, LeavingWithALoadOrASaveInFlightIsSafe)
{
    FakeReply slow = FakeReply::json(200, users[1]);
    slow.delayMs = 300;
    scripted["GET /users/get_user_portal/2"] = slow;
    harness->router().push(u"/users/2"_s);
    pop();
    spinFor(500);
    scripted.remove("GET /users/get_user_portal/2");

    open(2);
    type(editField(u"Password:"_s)->lineEdit(), u"nueva"_s);
    FakeReply slowSave = FakeReply::json(200, users[1]);
    slowSave.delayMs = 300;
    scripted["PUT /users/update_portal"] = slowSave;
    click(saveButton());
    pop();
    spinFor(500);
    EXPECT_EQ(requestsTo("PUT", "/users/update_portal").size(), 1);
    EXPECT_EQ(harness->location(), u"/home"_s);
    EXPECT_EQ(users::load_user::userProvider.size(), 0u) << "the loader went with its screen";
    EXPECT_EQ(users::updateUserFormProvider.size(), 0u) << "and so did the form";
}

// The list: what it shows, the delete with its confirmation, and the edit round trip.

class UsersListScreenTest : public UsersScreensTest
{
public:
    // Columns 4 and 5 hold the Editar and Eliminar actions of each row.
    enum { editar = 4, eliminar = 5 };

    void open()
    {
        go(u"/users"_s);
        ASSERT_NE(table(), nullptr);
    }
    ui::DataTable *table()
    {
        const auto tables = visibleChildren<ui::DataTable>(page());
        return tables.size() == 1 ? tables.first() : nullptr;
    }
    // The first four columns of every row, as shown.
    QList<QStringList> rows()
    {
        QList<QStringList> out;
        auto *model = table()->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < 4; ++c)
                row.append(model->index(r, c).data().toString());
            out.append(row);
        }
        return out;
    }
    // Returns the first row whose email matches, or -1 if none does.
    int rowOf(const QString &email)
    {
        const auto all = rows();
        for (int r = 0; r < all.size(); ++r)
            if (all[r][1] == email)
                return r;
        return -1;
    }
    // Does not scroll first, unlike the demo test, so the row must already be visible.
    void clickAction(int row, int column)
    {
        const QModelIndex index = table()->model()->index(row, column);
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {},
                          table()->actionRect(index).center());
    }
    // Searches the whole app, because the dialog is not a child of the page, and returns the first
    // visible one.
    ui::ModalDialog *dialog()
    {
        for (auto *d : harness->app().findChildren<ui::ModalDialog *>())
            if (d->isVisible())
                return d;
        return nullptr;
    }
    int listRequests() { return requestsTo("GET", "/users/get_all_users_portal").size(); }
    // Reads the users provider from the harness container so tests can check its state, which the
    // screen does not display.
    std::shared_ptr<users::UsersNotifier> holder()
    {
        return harness->container().read(users::usersProvider);
    }
};

// Each opening of the list sends two GETs, which is why the wait is for 2. A second visit after
// clearing the store brings the count to 4 and leaves no rows and no messages.
TEST_F(UsersListScreenTest, ShowsEveryUserAsStoredAfterTheTwoLoadsOfAnOpening)
{
    open();
    ASSERT_TRUE(spinUntil([&] { return listRequests() == 2 && rows().size() == 3; }));
    auto *scaffold = qobject_cast<ui::Scaffold *>(page());
    EXPECT_EQ(scaffold->appBar()->title(), u"Usuarios"_s);
    EXPECT_NE(scaffold->drawer(), nullptr);
    QStringList headers;
    for (int c = 0; c < table()->model()->columnCount(); ++c)
        headers.append(table()->model()->headerData(c, Qt::Horizontal).toString());
    EXPECT_EQ(
        headers,
        (QStringList {u"Clave"_s, u"Email"_s, u"Nombre"_s, u"Perfil"_s, QString(), QString()}));
    EXPECT_EQ(rows(),
              (QList<QStringList> {{u"1"_s, u"ana@x.mx"_s, u"Ana"_s, u"admin"_s},
                                   {u"2"_s, u"beto@x.mx"_s, u"Beto"_s, u"user"_s},
                                   {u"3"_s, u"ceci@x.mx"_s, u"Ceci"_s, u"interno"_s}}));
    const QModelIndex edit = table()->model()->index(1, editar);
    EXPECT_EQ(edit.data().toString(), u"Editar"_s);
    EXPECT_EQ(edit.data(Qt::AccessibleTextRole).toString(), u"Editar a beto@x.mx"_s);
    EXPECT_EQ(table()->model()->index(1, eliminar).data().toString(), u"Eliminar"_s);
    EXPECT_EQ(harness->snackBarMessage(), QString());

    users.clear();
    go(u"/home"_s);
    open();
    ASSERT_TRUE(spinUntil([&] { return listRequests() == 4; }));
    spinFor(100);
    EXPECT_EQ(table()->model()->rowCount(), 0) << "the header row only";
    EXPECT_EQ(holder()->state().errorMessage, QString());
    EXPECT_EQ(holder()->state().successMessage, QString());
}

// Neither Escape nor a click outside the dialog at (5, 700) closes it. Then a delete delayed by
// 300 ms is sent, and the store drops Beto so the reload lists two rows. The dialog closes at
// once, but the rows change only after the answer.
TEST_F(UsersListScreenTest, DeleteAsksFirstAndTheDialogClosesBeforeTheAnswer)
{
    open();
    ASSERT_TRUE(spinUntil([&] { return rows().size() == 3; }));
    clickAction(1, eliminar);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(hasVisibleText(dialog(), u"Confirmar Eliminacion"_s));
    EXPECT_TRUE(hasVisibleText(dialog(), u"¿Estas seguro de eliminar al usuario?"_s));
    QTest::keyClick(dialog(), Qt::Key_Escape);
    // The point lies outside the dialog, on the app window.
    QTest::mouseClick(&harness->app(), Qt::LeftButton, {}, QPoint(5, 700));
    ASSERT_NE(dialog(), nullptr) << "only its buttons close it";
    click(findButton(dialog(), u"Cancelar"_s));
    EXPECT_EQ(dialog(), nullptr);
    spinFor(100);
    EXPECT_TRUE(requestsTo("DELETE", "/").isEmpty());

    FakeReply slow = FakeReply::json(200, "{}");
    slow.delayMs = 300;
    scripted["DELETE /users/delete_portal/2"] = slow;
    // Keeps the store in step with what the reload after the delete should list.
    users.removeAt(1); // what the server will list after the delete
    clickAction(1, eliminar);
    click(findButton(dialog(), u"Eliminar"_s));
    EXPECT_EQ(dialog(), nullptr) << "closed at once";
    EXPECT_EQ(rows().size(), 3) << "the answer is not there yet";
    ASSERT_TRUE(spinUntil([&] { return rows().size() == 2; }));
    EXPECT_EQ(rowOf(u"beto@x.mx"_s), -1);
    EXPECT_EQ(requestsTo("DELETE", "/").first().target, "/users/delete_portal/2");
    // The success message is kept in the provider's state, yet no snack bar shows it.
    EXPECT_EQ(holder()->state().successMessage, u"Usuario Eliminado"_s);
    spinFor(100);
    EXPECT_EQ(harness->snackBarMessage(), QString()) << "the list shows no messages";
}

// Row 2 is Ceci, id 3. A 401 shows its detail when there is one and a fixed text when there is
// not. A 200 delete followed by a failed reload gives the generic error. In every case the rows
// stay as they were.
TEST_F(UsersListScreenTest, FailedDeletesLeaveTheTableAndShowNothing)
{
    struct Case
    {
        const char *name;
        FakeReply deleteReply;
        bool reloadFails;
        QString errorMessage;
    };
    const Case cases[] = {
        {"401 detail", FakeReply::json(401, R"({"detail":"Sesion vencida"})"), false,
         u"Sesion vencida"_s},
        {"401 without detail", FakeReply::json(401, "{}"), false,
         u"No estas autenticado reincia sesion"_s},
        {"deleted, reload failed", FakeReply::json(200, "{}"), true,
         u"Error no controlado contacta al administrador"_s},
    };
    for (const auto &c : cases) {
        scripted.clear();
        go(u"/home"_s);
        open();
        ASSERT_TRUE(spinUntil([&] { return rows().size() == 3; }));
        const auto before = rows();
        scripted["DELETE /users/delete_portal/3"] = c.deleteReply;
        if (c.reloadFails)
            scripted["GET /users/get_all_users_portal"] = FakeReply::json(500, "{}");
        clickAction(2, eliminar);
        click(findButton(dialog(), u"Eliminar"_s));
        // The test waits on the provider's state because the screen shows nothing.
        ASSERT_TRUE(spinUntil([&] { return !holder()->state().errorMessage.isEmpty(); })) << c.name;
        EXPECT_EQ(holder()->state().errorMessage, c.errorMessage) << c.name;
        EXPECT_EQ(rows(), before) << c.name;
        EXPECT_EQ(harness->snackBarMessage(), QString()) << c.name;
    }
}

TEST_F(UsersListScreenTest, DeletingTheLastUserEmptiesTheTable)
{
    // Keeps only Ana, so deleting row 0 should empty the table.
    users = {users.first()};
    open();
    ASSERT_TRUE(spinUntil([&] { return rows().size() == 1; }));
    clickAction(0, eliminar);
    click(findButton(dialog(), u"Eliminar"_s));
    EXPECT_TRUE(spinUntil([&] { return rows().isEmpty(); }));
}

// After the save, going back shows the new profile while the list request count stays at 2. The
// list is updated without a reload.
TEST_F(UsersListScreenTest, AnEditShowsInTheListOnReturnWithoutAReload)
{
    open();
    ASSERT_TRUE(spinUntil([&] { return listRequests() == 2 && rows().size() == 3; }));
    // Lets the list settle before clicking, so the second load does not land mid-edit.
    spinFor(50);
    clickAction(1, editar);
    EXPECT_EQ(harness->location(), u"/users/2"_s);
    ASSERT_TRUE(spinUntil([&] { return editField(u"Usuario:"_s) != nullptr; }));
    type(editField(u"Password:"_s)->lineEdit(), u"nueva"_s);
    choose(u"Interno"_s);
    click(saveButton());
    EXPECT_TRUE(snackBarShows(u"Usuario Actuailzado"_s));
    EXPECT_EQ(requestsTo("PUT", "/users/update_portal").first().body,
              R"({"usuario":"beto@x.mx","password":"nueva","nombre":"Beto","role":"interno"})");

    click(qobject_cast<ui::Scaffold *>(page())->appBar()->backButton());
    ASSERT_EQ(harness->location(), u"/users"_s);
    EXPECT_EQ(rows()[1], (QStringList {u"2"_s, u"beto@x.mx"_s, u"Beto"_s, u"interno"_s}));
    EXPECT_EQ(listRequests(), 2);

    // The keyboard reaches the same buttons.
    table()->setFocus();
    // Return on a focused Editar cell opens that row's edit page, here /users/1 for row 0.
    table()->setCurrentIndex(table()->model()->index(0, editar));
    QTest::keyClick(table(), Qt::Key_Return);
    EXPECT_EQ(harness->location(), u"/users/1"_s);
}

// First the test leaves while a 300 ms list load is running. Then, on a normal list, it leaves for
// /create-user while a delete is in flight. The single DELETE is still recorded, and the provider
// is gone from the container.
TEST_F(UsersListScreenTest, LeavingWithALoadOrADeleteInFlightIsSafe)
{
    FakeReply slowList = FakeReply::json(200, "[" + users.join(',') + "]");
    slowList.delayMs = 300;
    scripted["GET /users/get_all_users_portal"] = slowList;
    open();
    go(u"/home"_s);
    spinFor(500);

    scripted.clear();
    open();
    ASSERT_TRUE(spinUntil([&] { return rows().size() == 3; }));
    FakeReply slowDelete = FakeReply::json(200, "{}");
    slowDelete.delayMs = 300;
    scripted["DELETE /users/delete_portal/1"] = slowDelete;
    clickAction(0, eliminar);
    click(findButton(dialog(), u"Eliminar"_s));
    go(u"/create-user"_s);
    spinFor(600);
    EXPECT_EQ(requestsTo("DELETE", "/").size(), 1);
    EXPECT_EQ(harness->location(), u"/create-user"_s);
    EXPECT_FALSE(harness->container().exists(users::usersProvider)) << "disposed with the list";
}

} // namespace
