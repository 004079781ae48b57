#pragma once

#include <QColor>
#include <QWidget>

// A small round lamp: red while closed, green when a connection stands, grey when switched off.
class StatusLamp final : public QWidget {
    Q_OBJECT
public:
    enum class State { Off, Red, Green, Blue };

    explicit StatusLamp(const QString &accessibleName, QWidget *parent = nullptr);
    State state() const { return m_state; }
    void setState(State state);
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    State m_state = State::Red;
};
