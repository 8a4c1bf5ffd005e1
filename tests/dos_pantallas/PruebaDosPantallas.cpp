#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <xcb/xcb.h>

#include "comun/SuitePrueba.h"
#include "launcher/TFrmArvelo.h"
#include "platform/Plataforma.h"

// Run by con_dos_pantallas.sh: a display of two screens, the launcher on the second.
namespace {
// Windows of a client of its own on the display's first screen, where the launcher is not.
class TPrimeraPantalla
{
public:
    TPrimeraPantalla() : fConexion(xcb_connect(nullptr, nullptr)) {}
    ~TPrimeraPantalla() { xcb_disconnect(fConexion); }

    // A mapped top-level window of the class, of a window type when one is given.
    void Crear(const QByteArray &clase, const QRect &geometria, const QByteArray &tipo = {})
    {
        const xcb_screen_t *pantalla = xcb_setup_roots_iterator(xcb_get_setup(fConexion)).data;
        const xcb_window_t ventana = xcb_generate_id(fConexion);
        xcb_create_window(fConexion, XCB_COPY_FROM_PARENT, ventana, pantalla->root, static_cast<int16_t>(geometria.x()),
                          static_cast<int16_t>(geometria.y()), static_cast<uint16_t>(geometria.width()),
                          static_cast<uint16_t>(geometria.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          pantalla->root_visual, 0, nullptr);
        const QByteArray claseWm = QByteArray("prueba\0", 7) + clase + '\0';
        xcb_change_property(fConexion, XCB_PROP_MODE_REPLACE, ventana, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            static_cast<uint32_t>(claseWm.size()), claseWm.constData());
        if (!tipo.isEmpty()) {
            const xcb_atom_t propiedad = Atomo("_NET_WM_WINDOW_TYPE");
            const xcb_atom_t valor = Atomo("_NET_WM_WINDOW_TYPE_" + tipo);
            xcb_change_property(fConexion, XCB_PROP_MODE_REPLACE, ventana, propiedad, XCB_ATOM_ATOM, 32, 1, &valor);
        }
        xcb_map_window(fConexion, ventana);
        std::free(xcb_get_input_focus_reply(fConexion, xcb_get_input_focus(fConexion), nullptr));
    }

private:
    xcb_atom_t Atomo(const QByteArray &nombre)
    {
        auto *respuesta = xcb_intern_atom_reply(
            fConexion, xcb_intern_atom(fConexion, 0, static_cast<uint16_t>(nombre.size()), nombre.constData()), nullptr);
        const xcb_atom_t atomo = respuesta ? respuesta->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(respuesta);
        return atomo;
    }

    xcb_connection_t *fConexion;
};
} // namespace

// The window search and the taskbar are of the screen the launcher is on: a window of another
// screen cannot be taken in, and another screen's taskbar takes no room of its.
TEST(DosPantallas, LaBusquedaYLaBarraSonDeLaPantallaDelLanzador)
{
    TSuitePrueba::Preparar().NuevaCarpetaUsuario();
    RVentanaAbierta abierta = AbrirVentana({});
    ASSERT_TRUE(abierta.Ventana);
    TFrmArvelo &v = *abierta.Ventana;
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1024, 768)) << "the launcher is on the second screen";
    Plataforma &plataforma = Plataforma::Actual();
    const uint32_t suya = plataforma.CrearVentanaPrueba(QStringLiteral("TFrmNmPrueba"), {100, 100, 300, 200});
    const uint32_t barra = plataforma.CrearVentanaPrueba(QStringLiteral("Barra"), {0, 728, 1024, 40}, 0,
                                                         QStringLiteral("DOCK"));
    TPrimeraPantalla primera;
    primera.Crear("Barra", {0, 924, 1280, 100}, "DOCK");
    primera.Crear("TFrmNmPrueba", {100, 100, 300, 200});

    EXPECT_EQ(v.GrosorBarraTareas(), 40);
    if (!v.MniShowFrmEmb->isChecked())
        v.MniShowFrmEmb->trigger();
    v.MostrarInfoEjecucion(QStringLiteral("ZNmPrueba.qmod"), QStringLiteral("1.0.0.0"));
    v.cbxQMOD->setEditText(QStringLiteral("/opt/velkor/GGen/bin1/ZNmPrueba.qmod"));
    v.MostrarFormulario(0);
    EXPECT_EQ(v.HdlFrmModulo, suya);
    plataforma.DestruirVentanaPrueba(barra);
    plataforma.DestruirVentanaPrueba(suya);
}
