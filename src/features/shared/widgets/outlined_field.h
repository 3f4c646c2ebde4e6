#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QLabel;
class QHBoxLayout;

namespace shared {

// The common frame of the form fields: an outlined box with corner radius 10 whose outline says
// the field's condition (black, primary when focused, red with an error), a label sitting on the
// outline once the field has focus or content, and the error text below.
class OutlinedField : public QWidget
{
    Q_OBJECT
public:
    static constexpr int radius = 10;
    static constexpr std::uint32_t errorRed = 0xFFC62828;

    explicit OutlinedField(QWidget *parent = nullptr);

    void setLabel(const QString &label);
    [[nodiscard]] QString label() const { return m_label; }
    void setErrorMessage(const std::optional<QString> &message);
    [[nodiscard]] std::optional<QString> errorMessage() const { return m_error; }
    void setFilled(bool filled);
    void setDense(bool dense);
    [[nodiscard]] QLabel *errorLabel() const { return m_errorLabel; }
    // Where the outlined box sits inside the field.
    [[nodiscard]] QRect boxRect() const;

protected:
    // The editor inside the frame (line edit or combo box); the frame watches its focus.
    void setEditor(QWidget *editor);
    void addTrailing(QWidget *widget);
    [[nodiscard]] virtual bool hasContent() const = 0;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void relayout();

    QWidget *m_box;
    QHBoxLayout *m_boxLayout;
    QLabel *m_errorLabel;
    QWidget *m_editor = nullptr;
    QString m_label;
    std::optional<QString> m_error;
    bool m_filled = false;
    bool m_dense = false;
};

} // namespace shared
