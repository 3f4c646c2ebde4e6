#pragma once

#include <QWidget>

namespace routing {
class Router;
}

namespace shared {

// The navigation drawer's content: six rows that go (replacing the location) to their routes.
// Rows never close the drawer and never show a selection.
class SideMenu : public QWidget
{
    Q_OBJECT
public:
    SideMenu(routing::Router &router, QWidget *parent = nullptr);
};

} // namespace shared
