#pragma once

#include "common/Lamp.h"

#include <QWidget>

// A small round lamp: red while closed, green when a connection stands, grey when switched off.
class StatusLamp final : public QWidget {
    Q_OBJECT
public:
    explicit StatusLamp(const QString &accessibleName, QWidget *parent = nullptr);
    Lamp state() const { return m_state; }
    void setState(Lamp state);
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Lamp m_state = Lamp::Red;
};
