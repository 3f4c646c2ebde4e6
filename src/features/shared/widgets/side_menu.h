#pragma once

#include <QList>
#include <QPair>
#include <QWidget>

namespace routing {
class Router;
}

namespace shared {

// The navigation drawer's content: six rows that go (replacing the location) to their routes.
// Rows never close the drawer and never show a selection. Whenever the menu is shown, focusing
// it focuses the row of the page being shown; Enter or Space activates the focused row.
class SideMenu : public QWidget
{
    Q_OBJECT
public:
    SideMenu(routing::Router &router, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    routing::Router &m_router;
    QList<QPair<QString, QWidget *>> m_rows; // route, row
};

} // namespace shared
