#pragma once

#include <QScrollArea>

// The hosting area: a scroll box whose scroll range follows the controls inside it. Contenido()
// is the widget that hosted windows and the controls of the area are children of.
class TCajaDesplazable : public QScrollArea
{
    Q_OBJECT

public:
    explicit TCajaDesplazable(QWidget *parent = nullptr);
    ~TCajaDesplazable() override;

    QWidget *Contenido() const;
    // Recomputes the scroll range from the children's extents; the scroll bars follow it.
    void AjustarRango();
    // Moves a control of the area and gives the client size that results, scroll bars that came
    // or went with the new range included. That size is not announced: the caller works for it.
    QSize MoverControl(QWidget *control, QPoint posicion);
    // Leaves a child out of the scroll range: it lies in the area without widening it.
    static void ApartarDelRango(QWidget *control);

signals:
    // The client size changed: the box itself, or only its scroll bars coming or going.
    void Redimensionada();

protected:
    void resizeEvent(QResizeEvent *evento) override;

private:
    QSize Extension() const;
    bool PonerBarras(QSize extension);
    void AnunciarCliente();

    QObject *fVigia = nullptr;
    bool fAjustando = false;
    bool fCallado = false;
    QSize fAnunciado;
};
