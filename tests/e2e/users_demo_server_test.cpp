/*
 * Drives the real application end to end against the demo server binary, but only when the build
 * defines that binary's path. The test acts as an admin who creates, finds, edits and deletes one
 * user. DemoServer writes a one-user seed into a temporary directory, starts the server and learns
 * its base URL from the first line the server prints. The test then points an AppHarness at that
 * URL and works only through widgets, key presses and clicks. When the binary is absent, the same
 * test name is registered and skipped.
 */
#include "features/shared/widgets/custom_drop_form_field.h"
#include "features/shared/widgets/custom_text_form_field.h"
#include "features/shared/widgets/edit_custom_text_form_field.h"
#include "support/core/await.h"
#include "support/core/isolated_preferences.h"
#include "support/ui/app_harness.h"
#include "support/ui/ui_helpers.h"
#include "ui/app_bar.h"
#include "ui/buttons.h"
#include "ui/data_table.h"
#include "ui/modal_dialog.h"
#include "ui/scaffold.h"
#include "ui/snack_bar.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using namespace testsupport;

#ifdef PORTAL_DEMO_SERVER_BINARY

// The real demo server in a child process, seeded with a throw-away staff account so the test
// never depends on the demo passwords.
class DemoServer
{
public:
    static QString adminEmail() { return u"jefa@pruebas.example"_s; }
    static QString adminPassword() { return u"Jefa#1234"_s; }

    // Must succeed before url() is used. On any failure it fills *error, returns false and leaves
    // m_url empty. The seed is written and closed before the process starts, so the server never
    // reads a partly written file.
    bool start(QString *error)
    {
        const QJsonObject admin {
            {u"email"_s, adminEmail()},          {u"password"_s, adminPassword()},
            {u"nombre"_s, u"Jefa de pruebas"_s}, {u"role"_s, u"admin"_s},
            {u"rfc"_s, u"ODE900101AB1"_s},       {u"razon"_s, u"Pruebas S.A."_s}};
        // The seed and the server's data directory both live in m_dir, so they are removed
        // together with it.
        QFile seed(m_dir.filePath(u"seed.json"_s));
        if (!seed.open(QIODevice::WriteOnly)
            || seed.write(QJsonDocument(QJsonObject {{u"users"_s, QJsonArray {admin}}}).toJson())
                <= 0) {
            *error = u"cannot write the seed"_s;
            return false;
        }
        seed.close();
        // The test passes port 0 and reads the real address back from the server's output, so the
        // test itself never fixes a port.
        m_process.setProgram(QString::fromUtf8(PORTAL_DEMO_SERVER_BINARY));
        m_process.setArguments({u"--port"_s, u"0"_s, u"--seed"_s, seed.fileName(), u"--data-dir"_s,
                                m_dir.filePath(u"data"_s)});
        // Only stderr goes to the log file, which leaves stdout free for the listening line read
        // below.
        m_process.setStandardErrorFile(m_dir.filePath(u"server.log"_s));
        m_process.start();
        if (!m_process.waitForStarted()) {
            *error = m_process.errorString();
            return false;
        }
        // Generous: a start-up guard on a loaded machine, not a timing check.
        if (!spinUntil([&] { return m_process.canReadLine(); }, 120000)) {
            *error = u"no listening line"_s;
            return false;
        }
        static const QRegularExpression line(u"^listening on (http://127\\.0\\.0\\.1:\\d+/)\\n$"_s);
        const auto match = line.match(QString::fromUtf8(m_process.readLine()));
        if (!match.hasMatch()) {
            *error = u"unexpected first line"_s;
            return false;
        }
        m_url = QUrl(match.captured(1));
        return true;
    }
    // Terminates the server, waits up to 60 s, kills it if it is still running, then waits without
    // a limit so the process has ended before m_dir is removed.
    ~DemoServer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(60000))
                m_process.kill();
            m_process.waitForFinished();
        }
    }
    [[nodiscard]] QUrl url() const { return m_url; }

private:
    // Declared before m_process so it is destroyed after it: the directory outlives the process
    // that writes into it.
    QTemporaryDir m_dir;
    QProcess m_process;
    QUrl m_url;
};

TEST(UsersAgainstTheDemoServer, AnAdminCreatesFindsChangesAndDeletesAUser)
{
    IsolatedPreferences prefs;
    DemoServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    AppHarness harness(server.url());
    // Re-queried on every use because each navigation puts a different page widget in place.
    auto page = [&] {
        return harness.page();
    };
    auto type = [](QLineEdit *edit, const QString &text) {
        edit->setFocus();
        QTest::keyClicks(edit, text);
    };
    // Requires exactly one visible drop-down and an entry with that text. It moves with arrow
    // keys, one step per press, so the widget sees user input. For example, going from index 0 to
    // index 2 takes two Down presses.
    auto choose = [&](const QString &text) {
        const auto fields = visibleChildren<shared::CustomDropDownFormField>(page());
        ASSERT_EQ(fields.size(), 1);
        QComboBox *combo = fields.first()->comboBox();
        const int target = combo->findText(text);
        ASSERT_GE(target, 0);
        while (combo->currentIndex() != target)
            QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    };
    auto snackBarShows = [&](const QString &text) {
        return spinUntil([&] { return harness.snackBarMessage() == text; }, 20000);
    };

    // Sign in as staff.
    type(findField<shared::CustomTextFormField>(page(), u"Correo electronico"_s)->lineEdit(),
         DemoServer::adminEmail());
    auto *password = findField<shared::CustomTextFormField>(page(), u"Contraseña"_s)->lineEdit();
    type(password, DemoServer::adminPassword());
    QTest::keyClick(password, Qt::Key_Return);
    // Pressing Return in the password field submits the sign-in. Reaching /home shows that the
    // login succeeded.
    ASSERT_TRUE(spinUntil([&] { return harness.location() == u"/home"_s; }, 20000));

    // Create.
    harness.router().go(u"/create-user"_s);
    type(findField<shared::CustomTextFormField>(page(), u"Email:"_s)->lineEdit(),
         u"nuevo@pruebas.example"_s);
    type(findField<shared::CustomTextFormField>(page(), u"Password:"_s)->lineEdit(),
         u"Nuevo#123"_s);
    type(findField<shared::CustomTextFormField>(page(), u"Nombre:"_s)->lineEdit(),
         u"Nuevo Usuario"_s);
    type(findField<shared::CustomTextFormField>(page(), u"RFC:"_s)->lineEdit(), u"NUE010101AB1"_s);
    // The entry text "cliente" is what the user picks, while the list later shows "user" in the
    // Perfil column.
    choose(u"cliente"_s);
    click(findButton(page(), u"Guardar"_s));
    ASSERT_TRUE(snackBarShows(u"Usuario Guardado"_s));

    // Find it in the list.
    harness.router().go(u"/users"_s);
    // Both the table and the row are reset on every call because the table may be rebuilt between
    // calls. If the email appears in more than one row, the last match wins.
    ui::DataTable *table = nullptr;
    int row = -1;
    auto findRow = [&] {
        const auto tables = visibleChildren<ui::DataTable>(page());
        table = tables.isEmpty() ? nullptr : tables.first();
        row = -1;
        if (table)
            for (int r = 0; r < table->model()->rowCount(); ++r)
                if (table->model()->index(r, 1).data().toString() == u"nuevo@pruebas.example"_s)
                    row = r;
        return row >= 0;
    };
    ASSERT_TRUE(spinUntil(findRow, 20000));
    EXPECT_EQ(table->model()->index(row, 2).data().toString(), u"Nuevo Usuario"_s);
    EXPECT_EQ(table->model()->index(row, 3).data().toString(), u"user"_s);
    // Column 0 holds the id, which the edit route must end with.
    const QString id = table->model()->index(row, 0).data().toString();
    // Scrolls the cell into view first so the centre of its action rectangle lies inside the
    // viewport when it is clicked.
    auto clickCell = [&](int column) {
        const QModelIndex index = table->model()->index(row, column);
        table->scrollTo(index);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->actionRect(index).center());
    };

    // Change its profile.
    clickCell(4);
    ASSERT_EQ(harness.location(), u"/users/"_s + id);
    ASSERT_TRUE(spinUntil(
        [&] { return findField<shared::EditCustomTextFormField>(page(), u"Usuario:"_s); }, 20000));
    type(findField<shared::EditCustomTextFormField>(page(), u"Password:"_s)->lineEdit(),
         u"Otra#4567"_s);
    choose(u"Interno"_s);
    click(findButton(page(), u"Guardar"_s));
    ASSERT_TRUE(snackBarShows(u"Usuario Actuailzado"_s));
    click(qobject_cast<ui::Scaffold *>(page())->appBar()->backButton());
    ASSERT_EQ(harness.location(), u"/users"_s);
    // findRow is called without waiting: returning to the list must already show the saved
    // profile.
    ASSERT_TRUE(findRow());
    EXPECT_EQ(table->model()->index(row, 3).data().toString(), u"interno"_s);

    // Delete it.
    clickCell(5);
    ui::ModalDialog *dialog = nullptr;
    // The dialog is looked up under the whole app rather than the page, and with spinUntil's
    // default timeout.
    ASSERT_TRUE(spinUntil([&] {
        const auto dialogs = harness.app().findChildren<ui::ModalDialog *>();
        dialog = dialogs.isEmpty() ? nullptr : dialogs.first();
        return dialog && dialog->isVisible();
    }));
    click(findButton(dialog, u"Eliminar"_s));
    EXPECT_TRUE(spinUntil([&] { return !findRow(); }, 20000));
    // The table pointer is the one from the last findRow call. The seeded admin must be the only
    // row left.
    EXPECT_TRUE(spinUntil([&] { return table->model()->rowCount() == 1; }, 20000))
        << "only the staff account is left";
}

#else

// Keeps the test name visible in runs whose build lacks the demo server.
TEST(UsersAgainstTheDemoServer, AnAdminCreatesFindsChangesAndDeletesAUser)
{
    GTEST_SKIP() << "the demo server is not part of this build";
}

#endif

} // namespace
