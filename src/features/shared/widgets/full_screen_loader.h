#pragma once

#include <QWidget>

namespace shared {

// Takes all the space it is given and spins a progress indicator in its centre.
class FullScreenLoader : public QWidget
{
    Q_OBJECT
public:
    explicit FullScreenLoader(QWidget *parent = nullptr);
};

} // namespace shared
