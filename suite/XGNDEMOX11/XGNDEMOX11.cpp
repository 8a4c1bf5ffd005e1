/*
 * A demonstration module that draws its arguments with plain xcb, on a connection of its own.
 * VlmLoadDll connects, fills the shared demo object, creates the window and only then starts a
 * thread running Bombear, which repaints on Expose until the window is destroyed. CambiarTamano
 * sends its requests on the same connection from the caller's thread. Cerrar ends it all, called
 * by VlmUnLoadDll or by the destructor of demo, whichever comes first.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>
#include <xcb/xcb.h>

#include <velkor/qmod.h>

namespace {
// WM_CLASS: the instance name, then the class the launcher looks for when VlmLoadDll gives 0:
// "TFrm" and the program code from its second character. Both NUL-terminated.
const char kClase[] = "xgndemox11\0TFrmGNDEMOX11";

// A non-null conexion means that the module is loaded: the window, the lines and the thread exist
// with it. The thread reads these fields without a lock, so they must not change while it runs.
struct RDemo
{
    xcb_connection_t *conexion = nullptr;
    xcb_window_t ventana = 0;
    xcb_gcontext_t pincel = 0;
    std::vector<std::string> lineas;
    std::thread bombeo; // answers Expose on the module's own connection

    // The window may be gone already with the launcher's hosting area; the pump has ended then.
    void Cerrar()
    {
        if (!conexion)
            return;
        // Destroying the window brings the DestroyNotify that ends Bombear. Without the flush the
        // request could stay in the buffer and the join would wait forever. The join comes before
        // the disconnect because the thread still uses the connection until then.
        xcb_destroy_window(conexion, ventana);
        xcb_flush(conexion);
        bombeo.join();
        xcb_disconnect(conexion);
        // The null makes a second call return at once, as when the destructor runs after
        // VlmUnLoadDll.
        conexion = nullptr;
        lineas.clear();
    }
    // A run that fails after loading unloads the library without VlmUnLoadDll.
    ~RDemo() { Cerrar(); }
};
RDemo demo;

std::u16string Texto(const char16_t *cadena)
{
    return cadena ? std::u16string(cadena, VlmStringLength(cadena)) : std::u16string();
}

// The server's default font is Latin-1: other characters show as "?".
std::string Latin1(std::u16string_view texto)
{
    std::string bytes;
    for (char16_t unidad : texto)
        bytes += unidad < 0x100 ? static_cast<char>(unidad) : '?';
    // The text request holds its length in 8 bits, and Dibujar casts to uint8_t: a line of 256
    // bytes would be sent with length 0.
    return bytes.substr(0, 255);
}

xcb_screen_t *Pantalla(xcb_connection_t *conexion, int numero)
{
    // numero counts down to 0 as the screens go by, so screen 1 is the second one visited. The
    // result points into the connection's own setup data and is valid only until the disconnect.
    for (auto raices = xcb_setup_roots_iterator(xcb_get_setup(conexion)); raices.rem; xcb_screen_next(&raices), --numero)
        if (numero == 0)
            return raices.data;
    return nullptr;
}

void Dibujar()
{
    const xcb_rectangle_t banda{0, 0, 4000, 8};
    xcb_poly_fill_rectangle(demo.conexion, demo.ventana, demo.pincel, 1, &banda);
    // y is the text's baseline. Seven lines, 18 apart, run from 32 to 140 and so fit the window's
    // initial height of 160.
    int16_t y = 32;
    for (const std::string &linea : demo.lineas) {
        xcb_image_text_8(demo.conexion, static_cast<uint8_t>(linea.size()), demo.ventana, demo.pincel, 12, y, linea.data());
        y += 18;
    }
    xcb_flush(demo.conexion);
}

void Bombear()
{
    // A null event means that the connection has failed, which ends the thread too.
    while (xcb_generic_event_t *evento = xcb_wait_for_event(demo.conexion)) {
        // The top bit only marks an event sent by another client. Errors arrive here as type 0 and
        // are passed over.
        const uint8_t tipo = evento->response_type & 0x7F;
        std::free(evento);
        if (tipo == XCB_EXPOSE)
            Dibujar();
        else if (tipo == XCB_DESTROY_NOTIFY)
            return;
    }
}

void CrearVentana(xcb_screen_t *pantalla)
{
    xcb_connection_t *const c = demo.conexion;
    demo.ventana = xcb_generate_id(c);
    // The values must stand in the order of their mask bits, background pixel before event mask.
    // The structure mask is what delivers DestroyNotify to Bombear.
    const uint32_t atributos[] = {pantalla->white_pixel, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, demo.ventana, pantalla->root, 0, 0, 480, 160, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, pantalla->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                      atributos);
    // sizeof counts both NULs, where strlen would stop after the instance name.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, demo.ventana, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof kClase, kClase);
    const std::string titulo = Latin1(u"Demostración X11");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, demo.ventana, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(titulo.size()), titulo.data());
    demo.pincel = xcb_generate_id(c);
    const uint32_t colores[] = {pantalla->black_pixel, pantalla->white_pixel, 0};
    xcb_create_gc(c, demo.pincel, demo.ventana, XCB_GC_FOREGROUND | XCB_GC_BACKGROUND | XCB_GC_GRAPHICS_EXPOSURES, colores);
    xcb_map_window(c, demo.ventana);
    xcb_flush(c);
}
} // namespace

extern "C" uint32_t VlmLoadDll(uint32_t, const char16_t *protocolo, const char16_t *alias, const char16_t *servidor,
                               const char16_t *usuario, const char16_t *, const char16_t *empresaPermisos,
                               const char16_t *parametros, const char16_t *versionFecha)
{
    int numero = 0;
    xcb_connection_t *conexion = xcb_connect(nullptr, &numero);
    xcb_screen_t *pantalla = xcb_connection_has_error(conexion) ? nullptr : Pantalla(conexion, numero);
    // xcb_connect gives an object even when it fails, and that must be released as well.
    // demo.conexion stays null then, so the other two exports do nothing.
    if (!pantalla) {
        xcb_disconnect(conexion);
        return 0;
    }
    demo.conexion = conexion;
    demo.lineas = {Latin1(u"Protocolo: " + Texto(protocolo)), Latin1(u"Alias: " + Texto(alias)),
                   Latin1(u"Servidor: " + Texto(servidor)), Latin1(u"Usuario: " + Texto(usuario)),
                   Latin1(u"Empresa y permisos: " + Texto(empresaPermisos)),
                   Latin1(u"Parámetros: " + Texto(parametros)), Latin1(u"Versión y fecha: " + Texto(versionFecha))};
    CrearVentana(pantalla);
    // Started last, since Bombear uses the window, the graphics context and the lines from its
    // first event on.
    demo.bombeo = std::thread(Bombear);
    // The result is 0 on success as well; the window is to be found by its WM_CLASS.
    return 0;
}

extern "C" void CambiarTamano(int32_t alto, int32_t ancho)
{
    if (!demo.conexion)
        return;
    // X refuses a size of 0, and a negative one would turn huge as unsigned: -5 would become
    // 4294967291. Both become 1.
    const uint32_t medidas[] = {static_cast<uint32_t>(std::max(ancho, 1)), static_cast<uint32_t>(std::max(alto, 1))};
    xcb_configure_window(demo.conexion, demo.ventana, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, medidas);
    xcb_flush(demo.conexion);
}

extern "C" void VlmUnLoadDll(void)
{
    demo.Cerrar();
}

static_assert(std::is_same_v<decltype(&VlmLoadDll), VlmLoadDllProc>);
static_assert(std::is_same_v<decltype(&CambiarTamano), CambiarTamanoProc>);
static_assert(std::is_same_v<decltype(&VlmUnLoadDll), VlmUnLoadDllProc>);
