#pragma once

#include <QScrollArea>

// The hosting area: a scroll box whose scroll range follows the controls inside it. Contenido()
// is the widget that hosted windows and the controls of the area are children of.
class TCajaDesplazable : public QScrollArea
{
    Q_OBJECT

public:
    explicit TCajaDesplazable(QWidget *parent = nullptr);

    QWidget *Contenido() const;
    // Recomputes the scroll range from the children's extents.
    void AjustarRango();

signals:
    void Redimensionada();

protected:
    void resizeEvent(QResizeEvent *evento) override;
};
