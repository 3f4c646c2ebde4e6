#pragma once

#include <QAbstractButton>
#include <QColor>

#include <optional>

namespace ui {

// Enter and Return click a focused button (Space already does, as for every QAbstractButton).
// Returns whether the key was used. A held key clicks once.
bool clickOnEnter(QAbstractButton *button, QKeyEvent *event);

// Material buttons painted by hand so they look the same on every platform style. Like every
// button of the kit they work with the keyboard: Space, Enter and Return click them.
class MaterialButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Variant { filled, tonal, text, outlined };

    explicit MaterialButton(Variant variant, const QString &text = {}, QWidget *parent = nullptr);

    void setColors(const QColor &background, const QColor &foreground);
    void setCornerRadius(int radius);
    void setLeadingIcon(char16_t codePoint);
    void setBold(bool bold);
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    [[nodiscard]] QColor background() const;
    [[nodiscard]] QColor foreground() const;

    Variant m_variant;
    std::optional<QColor> m_background;
    std::optional<QColor> m_foreground;
    int m_radius = -1; // stadium
    char16_t m_icon = 0;
    bool m_hovered = false;
};

class FilledButton : public MaterialButton
{
    Q_OBJECT
public:
    explicit FilledButton(const QString &text = {}, QWidget *parent = nullptr)
        : MaterialButton(Variant::filled, text, parent)
    { }
};

class TonalButton : public MaterialButton
{
    Q_OBJECT
public:
    explicit TonalButton(const QString &text = {}, QWidget *parent = nullptr)
        : MaterialButton(Variant::tonal, text, parent)
    { }
};

class TextButton : public MaterialButton
{
    Q_OBJECT
public:
    explicit TextButton(const QString &text = {}, QWidget *parent = nullptr)
        : MaterialButton(Variant::text, text, parent)
    { }
};

// A round 40x40 button with one icon. The tooltip doubles as its accessible name.
class IconButton : public QAbstractButton
{
    Q_OBJECT
public:
    IconButton(char16_t codePoint, const QString &tooltip, QWidget *parent = nullptr);

    void setIconColor(const QColor &color);
    void setCodePoint(char16_t codePoint);
    [[nodiscard]] char16_t codePoint() const { return m_codePoint; }
    [[nodiscard]] QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    char16_t m_codePoint;
    std::optional<QColor> m_color;
    bool m_hovered = false;
};

} // namespace ui
