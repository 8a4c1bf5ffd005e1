#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <map>

// Counts the events of one kind that each control of a window gets, the window's own among them,
// while it is installed on the application.
class TEventosPorControl : public QObject
{
public:
    TEventosPorControl(const QWidget &ventana, QEvent::Type tipo) : fVentana(ventana), fTipo(tipo) {}

    std::map<const QWidget *, int> Veces;

    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        auto *control = qobject_cast<QWidget *>(objeto);
        if (evento->type() == fTipo && control && (control == &fVentana || fVentana.isAncestorOf(control)))
            ++Veces[control];
        return false;
    }

private:
    const QWidget &fVentana;
    QEvent::Type fTipo;
};
