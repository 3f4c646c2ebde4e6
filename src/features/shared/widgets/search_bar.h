#pragma once

#include <QWidget>

class QLineEdit;

namespace shared {

// The pill-shaped search bar of the search screens: a search icon at its start and one line of
// text. Whether the icon is a button that searches, or only a picture, is the screen's choice.
class SearchBar : public QWidget
{
    Q_OBJECT
public:
    enum class SearchIcon { button, plain };

    SearchBar(const QString &hint, SearchIcon icon, QWidget *parent = nullptr);

    [[nodiscard]] QLineEdit *edit() const { return m_edit; }

Q_SIGNALS:
    void textChanged(const QString &text);
    // Enter in the field, or a press of the search button.
    void submitted();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLineEdit *m_edit;
};

} // namespace shared
