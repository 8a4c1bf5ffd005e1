#pragma once

#include <QLayout>
#include <QRect>
#include <vector>

// Where a control goes when its parent changes size: the control keeps its distance to every
// edge it is anchored to. Anchored left and right it stretches; anchored right only it moves;
// the same with top and bottom.
QRect RectAnclado(const QRect &diseno, Qt::Edges anclas, QSize padreDiseno, QSize padre);

// Lays out a parent's controls by their design rectangles and anchors, as the form was designed.
// A control placed without a size takes its own size hint (labels that size to their text).
class TDisposicionAnclada : public QLayout
{
public:
    TDisposicionAnclada(QWidget *padre, QSize tamanoDiseno);
    ~TDisposicionAnclada() override;

    void Anclar(QWidget *control, const QRect &diseno, Qt::Edges anclas);
    void Anclar(QWidget *control, QPoint posicion, Qt::Edges anclas);

    void addItem(QLayoutItem *elemento) override;
    QLayoutItem *itemAt(int indice) const override;
    QLayoutItem *takeAt(int indice) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    struct RAnclaje
    {
        QLayoutItem *Elemento;
        QRect Diseno; // an empty size: the control's size hint
        Qt::Edges Anclas;
    };
    QSize fTamanoDiseno;
    std::vector<RAnclaje> fControles;
};
