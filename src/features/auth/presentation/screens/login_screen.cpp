/*
 * Builds the login screen as one row over a cover image: the logo on the left, a black divider
 * between fixed gaps, and the form centred vertically on the right. The form widget drives two
 * providers from the container: typing and submitting go to LoginFormNotifier, whose state sets
 * the field errors and the button, while each sign-in state that carries a message appears as a
 * snack bar. Submitting works from the button or from Enter in the password field.
 */
#include "features/auth/presentation/screens/login_screen.h"

#include "core/async/fire_and_forget.h"
#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/providers/login_form_provider.h"
#include "features/shared/widgets/custom_text_form_field.h"
#include "ui/buttons.h"
#include "ui/cover_image.h"
#include "ui/icons.h"
#include "ui/snack_bar.h"
#include "ui/theme_data.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace auth {

using namespace Qt::StringLiterals;

namespace {

// Logical pixels: the widest the logo is drawn, the space on each side of the divider, and the
// divider's size hint.
constexpr int logoWidth = 500;
constexpr int gap = 80;
constexpr int lineWidth = 4;
constexpr int lineHeight = 400;

class LoginForm : public QWidget
{
public:
    explicit LoginForm(state::ProviderContainer &container, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_form(container.watch(loginFormProvider))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);

        // These widgets take this as parent, so Qt deletes them with the form; the raw pointers
        // kept below do not own them.
        m_user = new shared::CustomTextFormField(
            {.label = u"Correo electronico"_s,
             .onChanged = [this](const QString &t) { m_form->onUserChange(t); },
             .icon = ui::icons::mail},
            this);
        m_password = new shared::CustomTextFormField(
            {.label = u"Contraseña"_s,
             .onChanged = [this](const QString &t) { m_form->onPasswordChange(t); },
             .obscureText = true,
             .onFieldSubmitted = [this](const QString &) { submit(); },
             .icon = ui::icons::lock},
            this);
        m_submit = new ui::FilledButton(u"Entrar"_s, this);
        m_submit->setColors(ui::amber(), Qt::black);
        m_submit->setCornerRadius(5);
        m_submit->setBold(true);
        m_submit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(m_submit, &QAbstractButton::clicked, this, [this] { submit(); });

        layout->addWidget(m_user);
        layout->addSpacing(10);
        layout->addWidget(m_password);
        layout->addSpacing(10);
        layout->addWidget(m_submit);

        m_form.listenState([this](const LoginFormState &s) { render(s); }, true);
        // Failed attempts: every new sign-in state with a message shows it, also the same twice.
        m_auth = container.watch(authProvider);
        m_auth.listenState([this](const AuthState &s) {
            // A successful sign-in carries an empty message, so only failures reach the snack bar;
            // when SnackBarHost::of returns null nothing is shown.
            if (!s.errorMessage.isEmpty())
                if (auto *host = ui::SnackBarHost::of(this))
                    host->showMessage(s.errorMessage);
        });
    }

private:
    void submit()
    {
        // The notifier keeps itself alive for the whole attempt, even if this screen goes.
        async::fireAndForget(m_form->onFormSubmit(), u"submitting the login form"_s);
    }

    // Field errors stay hidden until a submit has been tried, then follow each input's current
    // message; the button is off while isPosting is true.
    void render(const LoginFormState &s)
    {
        m_user->setErrorMessage(s.isFormPosted ? s.user.errorMessage() : std::nullopt);
        m_password->setErrorMessage(s.isFormPosted ? s.password.errorMessage() : std::nullopt);
        m_submit->setEnabled(!s.isPosting);
    }

    state::Watch<LoginFormNotifier> m_form;
    state::Watch<AuthNotifier> m_auth;
    shared::CustomTextFormField *m_user;
    shared::CustomTextFormField *m_password;
    ui::FilledButton *m_submit;
};

// A 4 by 400 black bar; the row centres it vertically and gives it no stretch.
class VerticalLine : public QWidget
{
public:
    using QWidget::QWidget;
    [[nodiscard]] QSize sizeHint() const override { return {lineWidth, lineHeight}; }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::black); }
};

// The logo at width 500, or narrower when its half of the row is narrower. Decoded once, at the
// size it is painted.
class Logo : public QWidget
{
public:
    // The image is requested for the parent's device pixel ratio, or 1.0 without a parent, and is
    // taken only at the first paint with a nonzero width.
    explicit Logo(QWidget *parent)
        : QWidget(parent)
        , m_pending(ui::resourceForRatio(u":/assets/images/orvel.png"_s,
                                         parent ? parent->devicePixelRatioF() : 1.0))
    {
        setAccessibleName(u"Orvel"_s);
        // With an Ignored horizontal policy and a minimum of 1, the layout may give the logo any
        // width down to one pixel, and paint adapts to it.
        setMinimumWidth(1);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const int w = std::min(logoWidth, width());
        const qreal dpr = devicePixelRatioF();
        if (w <= 0)
            return;
        if (m_source.isNull())
            m_source = m_pending.take();
        // Rescales only when the logical width changes; for example w is 500 for a 620 wide
        // widget, and at ratio 2 the box passed to scaledToFit is 1000 by 20000 device pixels.
        if (m_image.isNull() || qRound(m_image.deviceIndependentSize().width()) != w) {
            m_image = ui::scaledToFit(m_source, QSize(w, 10000) * dpr);
            m_image.setDevicePixelRatio(dpr);
        }
        const QSizeF shown = m_image.deviceIndependentSize();
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QPointF((width() - shown.width()) / 2.0, (height() - shown.height()) / 2.0),
                    m_image);
    }

private:
    ui::PendingImage m_pending;
    QImage m_source;
    QImage m_image;
};

class LoginView : public ui::CoverImage
{
public:
    LoginView(state::ProviderContainer &container, QWidget *parent)
        : CoverImage(u":/assets/images/fondo_login.png"_s, parent)
    {
        m_row = new QHBoxLayout(this);
        m_row->setSpacing(0);
        auto *logo = new Logo(this);
        // Logo and form column both stretch 1, so each takes half of what the gaps and divider
        // leave.
        m_row->addWidget(logo, 1);
        m_row->addSpacing(gap);
        m_row->addWidget(new VerticalLine(this), 0, Qt::AlignVCenter);
        m_row->addSpacing(gap);
        auto *right = new QVBoxLayout;
        right->addStretch(1);
        right->addWidget(new LoginForm(container, this));
        right->addStretch(1);
        m_row->addLayout(right, 1);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        // 10% of the window's width on each side.
        const int inset = event->size().width() / 10;
        // For a 1285 wide window, integer division gives an inset of 128 on the left and right.
        m_row->setContentsMargins(inset, 0, inset, 0);
        CoverImage::resizeEvent(event);
    }

private:
    QHBoxLayout *m_row;
};

} // namespace

LoginScreen::LoginScreen(state::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new LoginView(container, this));
}

} // namespace auth
