/*
 * Exercises the launcher's permission string, both through a double click on the status bar and
 * through SetPermEjec. Each test opens its own window, whose last start argument sets the string
 * to CNSNSNSNSN. DobleClic sends the click through Responder, which answers the modal boxes while
 * the click is still being handled and returns what they showed. The tests then compare those
 * dialogs with the text of panel 3 and the window's permission record.
 */
#include <QApplication>
#include <QCursor>
#include <QInputDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

#include "comun/EArvelo.h"
#include "comun/SuitePrueba.h"
#include "launcher/TBarraEstado.h"
#include "launcher/TFrmArvelo.h"
#include "modules/TextoPermisos.h"

namespace {
class TEntornoPermisos : public testing::Environment
{
public:
    void SetUp() override { TSuitePrueba::Preparar(); }
};
// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// environment, so nothing here may delete it.
const auto *const kEntorno = testing::AddGlobalTestEnvironment(new TEntornoPermisos);

// What the modal boxes opened by an action showed: the input box answered with the text given
// (cancelled without one), every message box with OK.
struct RDialogos
{
    int Entradas = 0;
    QString Titulo, Etiqueta, Propuesta;
    QStringList Mensajes;
};

// A modal box runs its own event loop inside accion, so only something driven by that loop can
// answer it: here, a timer. Each tick deals with the box active at that moment, so an input box
// followed by an error message is answered in two ticks. The timer ends with this function, so
// accion has to block until its boxes are closed.
RDialogos Responder(const std::function<void()> &accion, const std::optional<QString> &respuesta)
{
    RDialogos vistos;
    QTimer vigilante;
    vigilante.setInterval(20);
    QObject::connect(&vigilante, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *caja = qobject_cast<QMessageBox *>(modal)) {
            vistos.Mensajes.append(caja->text());
            caja->done(QMessageBox::Ok);
        } else if (auto *entrada = qobject_cast<QInputDialog *>(modal)) {
            ++vistos.Entradas;
            vistos.Titulo = entrada->windowTitle();
            vistos.Etiqueta = entrada->labelText();
            // Read before setTextValue replaces it, so this is the text the box offered and not
            // the answer.
            vistos.Propuesta = entrada->textValue();
            if (respuesta) {
                entrada->setTextValue(*respuesta);
                entrada->accept();
            } else {
                entrada->reject();
            }
        }
    });
    vigilante.start();
    accion();
    return vistos;
}

class Permisos : public testing::Test
{
protected:
    void SetUp() override
    {
        TSuitePrueba::Preparar().EscribirAlias("[Velkor7]\nDriverID=SQLITE\nDataBase=/no/existe.db\n");
        TSuitePrueba::Preparar().NuevaCarpetaUsuario();
        // The seventh argument has eleven characters: the leading 7 is not part of the
        // permissions, and the remaining ten, CNSNSNSNSN, are what the tests find in panel 3.
        fAbierta = AbrirVentana({"XGNPRUEBA", "", "", "", "", "", "7CNSNSNSNSN"});
        ASSERT_TRUE(fAbierta.Mensajes.isEmpty()) << fAbierta.Mensajes.join(" / ").toStdString();
    }

    TFrmArvelo &Ventana() { return *fAbierta.Ventana; }

    // A double click at x of the status bar with a button, the pointer having moved on to
    // xPuntero by the time the handler runs (there itself when none is given).
    RDialogos DobleClic(int x, const std::optional<QString> &respuesta, std::optional<int> xPuntero = {},
                        Qt::MouseButton boton = Qt::LeftButton)
    {
        TBarraEstado *barra = Ventana().SbMain;
        const QPoint punto(x, barra->height() / 2);
        // Moved before the click is sent, so a handler asking for the cursor position would see
        // xPuntero, while the event itself carries punto.
        QCursor::setPos(barra->mapToGlobal(QPoint(xPuntero.value_or(x), punto.y())));
        return Responder([&] { QTest::mouseDClick(barra, boton, {}, punto); }, respuesta);
    }

    // Adds up the widths of the panels before the given one, so adding 1 lands just inside it.
    // Passing the number of panels gives the end of the last one.
    int InicioPanel(int panel) const
    {
        int x = 0;
        for (int i = 0; i < panel; ++i)
            x += fAbierta.Ventana->SbMain->Panels[size_t(i)].Ancho;
        return x;
    }

    RVentanaAbierta fAbierta;
};

TEST_F(Permisos, ElPanelDePermisosPideYGuardaLaCadena)
{
    // The answer has spaces around it and is in lower case; it is stored trimmed and in capitals,
    // as ANSSNNSNSN.
    const RDialogos vistos = DobleClic(InicioPanel(3) + 1, QStringLiteral("  anssnnsnsn "));
    EXPECT_EQ(vistos.Entradas, 1);
    EXPECT_EQ(vistos.Titulo, Ventana().windowTitle());
    EXPECT_EQ(vistos.Etiqueta, "Permisos de ejecución:");
    EXPECT_EQ(vistos.Propuesta, "CNSNSNSNSN");
    EXPECT_TRUE(vistos.Mensajes.isEmpty());
    EXPECT_EQ(Ventana().PermEjecTexto(), "ANSSNNSNSN");
    EXPECT_EQ(Ventana().SbMain->Texto(3), "ANSSNNSNSN");
}

TEST_F(Permisos, CancelarVuelveAAplicarLaCadenaActual)
{
    const RDialogos vistos = DobleClic(InicioPanel(3) + 1, std::nullopt);
    EXPECT_EQ(vistos.Entradas, 1);
    EXPECT_TRUE(vistos.Mensajes.isEmpty());
    EXPECT_EQ(Ventana().SbMain->Texto(3), "CNSNSNSNSN");
}

// A refused string leaves both the record and the panel as they were, even when its first
// characters were valid.
TEST_F(Permisos, UnaCadenaRechazadaNoCambiaNada)
{
    // A copy, so the later comparison is with the values from before the click and not with the
    // same object.
    const RPermEjec antes = Ventana().fPermEjec;
    // Ten characters long, so the length is accepted; the X in fifth place is refused after four
    // valid ones.
    const RDialogos vistos = DobleClic(InicioPanel(3) + 1, QStringLiteral("ASSSXSSSSS"));
    EXPECT_EQ(vistos.Mensajes,
              QStringList({"Error al establecer los permisos. Error: Tipo de permiso no válido."}));
    EXPECT_EQ(Ventana().fPermEjec, antes);
    EXPECT_EQ(Ventana().SbMain->Texto(3), "CNSNSNSNSN");
}

TEST_F(Permisos, OtroPanelOFueraDeLosPanelesNoPideNada)
{
    const int fuera = InicioPanel(int(Ventana().SbMain->Panels.size())) + 1;
    // The point past the last panel must still be on the bar, or the click would prove nothing
    // about the empty area.
    ASSERT_LT(fuera, Ventana().SbMain->width());
    for (int x : {1, InicioPanel(1) + 1, InicioPanel(4) + 1, fuera})
        EXPECT_EQ(DobleClic(x, QStringLiteral("ANNNNNNNNN")).Entradas, 0) << x;
    EXPECT_EQ(Ventana().SbMain->Texto(3), "CNSNSNSNSN");
}

// The double click's own position tells the panel, wherever the pointer is when it is handled;
// only the left button's double click counts.
TEST_F(Permisos, CuentaDondeFueElDobleClicYSoloConElBotonIzquierdo)
{
    const int permisos = InicioPanel(3) + 1;
    // Cancelled, so this click leaves the string alone. The later ones would answer ANNNNNNNNN,
    // which the last check would reveal if a box had opened.
    EXPECT_EQ(DobleClic(permisos, std::nullopt, 1).Entradas, 1);
    EXPECT_EQ(DobleClic(1, QStringLiteral("ANNNNNNNNN"), permisos).Entradas, 0);
    for (const Qt::MouseButton boton : {Qt::RightButton, Qt::MiddleButton})
        EXPECT_EQ(DobleClic(permisos, QStringLiteral("ANNNNNNNNN"), {}, boton).Entradas, 0) << boton;
    EXPECT_EQ(Ventana().SbMain->Texto(3), "CNSNSNSNSN");
}

TEST_F(Permisos, SetPermEjecEnvuelveElMotivo)
{
    // The first string has nine characters and fails on length. The second has ten but starts with
    // X, and the first character is judged as a user type, unlike an X further on, which is
    // reported as a permission type.
    const std::pair<QString, QString> casos[] = {
        {"DSSSSSSSS", "Error al establecer los permisos. Error: La cadena debe contener 10 caracteres."},
        {"XSSSSSSSSS", "Error al establecer los permisos. Error: Tipo de usuario no válido."},
    };
    for (const auto &[texto, mensaje] : casos) {
        try {
            Ventana().SetPermEjec(texto);
            // Reached only when SetPermEjec did not throw, so a string wrongly accepted fails the
            // test.
            ADD_FAILURE() << "aceptó " << texto.toStdString();
        } catch (const EArvelo &error) {
            EXPECT_EQ(error.Mensaje(), mensaje);
        }
    }
    EXPECT_EQ(Ventana().PermEjecTexto(), "CNSNSNSNSN");
}
} // namespace
