/*
 * Builds the signed-in home screen. DocsScreen puts a logo, a settings button and a sign-out
 * button in the app bar, sets the side menu as the drawer and a DocsView as the body. The settings
 * button shows only for the roles "admin" and "interno". DocsView stacks three bands with heights
 * in the ratio 1:1:4: a greeting on a cover picture that follows the account's business name, an
 * introduction on a grey band, and four tiles that each push a route on the router. It also
 * watches fichasProvider and shows that holder's messages.
 */
#include "features/fichas/presentation/screens/docs_screen.h"

#include "core/async/fire_and_forget.h"
#include "core/routing/router.h"
#include "features/fichas/presentation/providers/docs_provider.h"
#include "features/shared/widgets/side_menu.h"
#include "features/shared/widgets/state_messages.h"
#include "ui/app_bar.h"
#include "ui/buttons.h"
#include "ui/cover_image.h"
#include "ui/icons.h"
#include "ui/snack_bar.h"
#include "ui/theme_data.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace fichas {

using namespace Qt::StringLiterals;

namespace {

// Shown verbatim. Its written newlines break lines in addition to the label's word wrap.
const QString introduction
    = u"Aqui podrás encontras todas las herramientas que necesitas, consultar el cátalogo digital "
      u"cada que requieras, descargar\n imágenes y fichas técnicas de los productos para tus "
      u"estrategias y fuerza de  venta, así como flyers con descuentos o\n promociones que te "
      u"ayudarán en redes socuales, eventos o fechas especiales."_s;

// A picture shown whole inside its box, never larger than its preferred height.
class PictureBox : public QWidget
{
public:
    PictureBox(const QString &resource, int preferredHeight, QWidget *parent)
        : QWidget(parent)
        , m_resource(resource)
        , m_preferred(preferredHeight)
    {
        setObjectName(QStringLiteral("tilePicture"));
        setMinimumSize(96, 96);
        // The height cap and the Maximum vertical policy keep the box from growing past its
        // preferred height, while it may still shrink down to 96.
        setMaximumHeight(preferredHeight);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    }
    // A square hint at the preferred size, such as 270 by 270 in the tiles.
    [[nodiscard]] QSize sizeHint() const override { return {m_preferred, m_preferred}; }
    // Square while narrower than its preferred size, so the column keeps its gaps of 10 and 5.
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override
    {
        // Example with preferred 270: width 200 gives height 200, and width 400 gives 270.
        return std::min(width, m_preferred);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The drawing side never exceeds the widget's smaller side or the preferred size.
        const int side = std::min({width(), height(), m_preferred});
        const qreal dpr = devicePixelRatioF();
        // Rescaled only when the needed width in device pixels differs; for example, side 270 at
        // ratio 2 needs 540. Otherwise the cached image is drawn again.
        if (m_image.isNull() || m_image.width() != qRound(side * dpr)) {
            m_image = ui::loadScaledToFit(m_resource, QSize(side, side) * dpr);
            // With the ratio set, deviceIndependentSize gives the size in widget units, which the
            // centering below uses.
            m_image.setDevicePixelRatio(dpr);
        }
        QPainter p(this);
        const QSizeF shown = m_image.deviceIndependentSize();
        p.drawImage(QPointF((width() - shown.width()) / 2.0, (height() - shown.height()) / 2.0),
                    m_image);
    }

private:
    QString m_resource;
    int m_preferred;
    QImage m_image;
};

class Tile : public QWidget
{
public:
    Tile(const QString &title, const QString &picture, std::function<void()> onEnter,
         QWidget *parent)
        : QWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // Stretches above and below keep the label, picture and button vertically centered in the
        // tile.
        layout->addStretch(1);
        auto *label = new QLabel(title, this);
        label->setFont(ui::font(18, QFont::Bold));
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, ui::amber());
        label->setPalette(pal);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        layout->addSpacing(10);
        layout->addWidget(new PictureBox(picture, 270, this));
        layout->addSpacing(5);
        auto *button = new ui::FilledButton(u"Entrar Para Descargar"_s, this);
        button->setColors(ui::amber(), Qt::black);
        button->setCornerRadius(5);
        // The accessible name carries the title, since all four buttons share one visible text.
        button->setAccessibleName(u"Entrar Para Descargar: "_s + title);
        // With this as the context, the connection ends when the tile is destroyed.
        connect(button, &QAbstractButton::clicked, this, std::move(onEnter));
        layout->addWidget(button, 0, Qt::AlignHCenter);
        layout->addStretch(1);
    }
};

class GreyBand : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Fills its whole rectangle with one fixed color behind the introduction.
        QPainter(this).fillRect(rect(), QColor::fromRgba(0xFFEDEEED));
    }
};

class DocsView : public QWidget
{
public:
    DocsView(state::ProviderContainer &container, routing::Router &router,
             state::Watch<auth::AuthNotifier> &auth, QWidget *parent)
        : QWidget(parent)
        , m_fichas(container.watch(fichasProvider))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);

        auto *greetingBand = new ui::CoverImage(u":/assets/images/portada_negra.png"_s, this);
        auto *greetingLayout = new QVBoxLayout(greetingBand);
        m_greeting = new QLabel(greetingBand);
        m_greeting->setFont(ui::font(36));
        QPalette pal = m_greeting->palette();
        pal.setColor(QPalette::WindowText, ui::amber());
        m_greeting->setPalette(pal);
        m_greeting->setAlignment(Qt::AlignCenter);
        greetingLayout->addWidget(m_greeting);
        layout->addWidget(greetingBand, 1);

        auto *introBand = new GreyBand(this);
        auto *introLayout = new QVBoxLayout(introBand);
        auto *intro = new QLabel(introduction, introBand);
        intro->setFont(ui::font(16, QFont::Bold));
        intro->setAlignment(Qt::AlignCenter);
        intro->setWordWrap(true);
        pal = intro->palette();
        pal.setColor(QPalette::WindowText, Qt::black);
        intro->setPalette(pal);
        introLayout->addWidget(intro);
        layout->addWidget(introBand, 1);

        auto *tilesBand = new ui::CoverImage(u":/assets/images/fondo_textura.png"_s, this);
        auto *tiles = new QHBoxLayout(tilesBand);
        // Only top and bottom margins are set; the side spacing comes entirely from the stretches.
        tiles->setContentsMargins(0, 16, 0, 16);
        tiles->setSpacing(0);
        struct TileDef
        {
            QString title;
            QString picture;
            QString route;
        };
        const TileDef defs[] = {
            {u"Fichas Técnicas"_s, u":/assets/images/fichas.png"_s, u"/download-fichas"_s},
            {u"Imágenes de productos"_s, u":/assets/images/producto.png"_s, u"/download-images"_s},
            {u"Flyers"_s, u":/assets/images/promo.png"_s, u"/download-flyers"_s},
            {u"Facturas"_s, u":/assets/images/documentos.png"_s, u"/facturas"_s},
        };
        // The tiles keep their full size while four fit and the spare width goes to equal gaps
        // around them; only a window too narrow for four makes them shrink.
        tiles->addStretch(1);
        for (const auto &def : defs) {
            // The router is captured by address, so it must outlive the tiles.
            auto *routerPtr = &router;
            // Copied, so each lambda owns its route after defs goes out of scope.
            const QString route = def.route;
            tiles->addWidget(new Tile(
                                 def.title, def.picture,
                                 [routerPtr, route] { routerPtr->push(route); }, tilesBand),
                             0);
            // One stretch before the first tile and one after each gives five equal gaps sharing
            // the spare width.
            tiles->addStretch(1);
        }
        layout->addWidget(tilesBand, 4);

        auth.listenState(
            [this](const auth::AuthState &s) {
                // Every auth state change rewrites the greeting with the current business name.
                m_greeting->setText(u"Bienvenido "_s + s.razonSocial);
            },
            true);
        m_fichas.listenState([this](const FichasState &s) {
            // Each state change of the sheet holder passes both messages to showStateMessage.
            shared::showStateMessage(this, s.errorMessage, s.successMessage);
        });
    }

private:
    state::Watch<FichaNotifier> m_fichas;
    QLabel *m_greeting;
};

// The logo in the bar's leading place, scaled to the place.
class BarLogo : public QWidget
{
public:
    explicit BarLogo(QWidget *parent)
        : QWidget(parent)
    {
        // The logo is fitted inside 134 by 48 and drawn 12 from the left edge, leaving 4 on the
        // right.
        setFixedSize(150, 56);
        setAccessibleName(u"Orvel"_s);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const qreal dpr = devicePixelRatioF();
        // Loaded once, on the first paint, at that paint's device pixel ratio, and reused
        // afterwards.
        if (m_image.isNull()) {
            m_image = ui::loadScaledToFit(ui::resourceForRatio(u":/assets/images/orvel.png"_s, dpr),
                                          QSize(width() - 16, height() - 8) * dpr);
            m_image.setDevicePixelRatio(dpr);
        }
        QPainter p(this);
        const QSizeF s = m_image.deviceIndependentSize();
        p.drawImage(QPointF(12, (height() - s.height()) / 2.0), m_image);
    }

private:
    QImage m_image;
};

} // namespace

DocsScreen::DocsScreen(state::ProviderContainer &container, routing::Router &router,
                       QWidget *parent)
    : Scaffold(parent)
    , m_auth(container.watch(auth::authProvider))
{
    auto *bar = appBar();
    bar->setLeading(new BarLogo(bar));

    auto *gears = new ui::IconButton(ui::icons::settings, u"Administrar usuarios"_s);
    // Captured by address, so the router must outlive this screen.
    auto *routerPtr = &router;
    connect(gears, &QAbstractButton::clicked, this, [routerPtr] { routerPtr->go(u"/users"_s); });
    bar->addAction(gears);
    auto *logout = new ui::IconButton(ui::icons::logout, u"Cerrar sesión"_s);
    // Sign-out is not awaited here; fireAndForget lets its task run on after the click returns.
    connect(logout, &QAbstractButton::clicked, this,
            [this] { async::fireAndForget(m_auth->logout(), u"signing out"_s); });
    bar->addAction(logout);

    setDrawer(new shared::SideMenu(router));
    // The body listens through m_auth, which the initializer has already set by this point.
    setBody(new DocsView(container, router, m_auth, this));

    m_auth.listenState(
        [gears](const auth::AuthState &s) {
            // Any other role, including an empty one, hides the settings button.
            gears->setVisible(s.role == u"admin"_s || s.role == u"interno"_s);
        },
        true);
}

} // namespace fichas
