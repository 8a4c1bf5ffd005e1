#include "platform/posix/PlataformaLinux.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <poll.h>
#include <xcb/xcb.h>

#include "comun/EArvelo.h"

namespace {

template <typename T> using Respuesta = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Respuesta<T> Tomar(T *respuesta) { return Respuesta<T>(respuesta, &std::free); }

// The launcher's own connection, the one Qt draws with, so requests and Qt's stay in order.
xcb_connection_t *ConexionQt()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The offscreen platform offers the X11 interface too, without a connection behind it.
    xcb_connection_t *conexion = x11 ? x11->connection() : nullptr;
    if (!conexion)
        throw EArvelo(QStringLiteral("El sistema de ventanas no es X11."));
    return conexion;
}

// The screen the display's name gives, the one the toolkit's windows are on; the first when the
// name gives none or one the server does not have. A window of another screen cannot be hosted.
const xcb_screen_t *Pantalla(xcb_connection_t *conexion)
{
    int numero = 0;
    char *servidor = nullptr;
    int pantalla = 0;
    if (xcb_parse_display(nullptr, &servidor, &numero, &pantalla))
        std::free(servidor);
    xcb_screen_iterator_t pantallas = xcb_setup_roots_iterator(xcb_get_setup(conexion));
    const xcb_screen_t *primera = pantallas.data;
    for (; pantallas.rem > 0 && pantalla > 0; --pantalla)
        xcb_screen_next(&pantallas);
    return pantallas.rem > 0 ? pantallas.data : primera;
}

xcb_window_t Raiz(xcb_connection_t *conexion) { return Pantalla(conexion)->root; }

// The atoms of the names, in their order; those not known yet are asked of the server together.
std::vector<xcb_atom_t> Atomos(xcb_connection_t *conexion, const std::vector<QByteArray> &nombres)
{
    // Atoms belong to the server, so one table serves every connection.
    static QMutex cerrojo;
    static QHash<QByteArray, xcb_atom_t> atomos;
    QMutexLocker bloqueo(&cerrojo);
    std::vector<std::pair<QByteArray, xcb_intern_atom_cookie_t>> pedidos;
    for (const QByteArray &nombre : nombres)
        if (!atomos.contains(nombre))
            pedidos.emplace_back(nombre,
                                 xcb_intern_atom(conexion, 0, static_cast<uint16_t>(nombre.size()), nombre.constData()));
    for (const auto &[nombre, pedido] : pedidos) {
        auto respuesta = Tomar(xcb_intern_atom_reply(conexion, pedido, nullptr));
        atomos.insert(nombre, respuesta ? respuesta->atom : xcb_atom_t{XCB_ATOM_NONE});
    }
    std::vector<xcb_atom_t> resultado;
    for (const QByteArray &nombre : nombres)
        resultado.push_back(atomos.value(nombre));
    return resultado;
}

xcb_atom_t Atomo(xcb_connection_t *conexion, const QByteArray &nombre) { return Atomos(conexion, {nombre}).front(); }

xcb_get_property_cookie_t PedirPropiedad(xcb_connection_t *conexion, xcb_window_t ventana, xcb_atom_t propiedad,
                                         xcb_atom_t tipo)
{
    return xcb_get_property(conexion, 0, ventana, propiedad, tipo, 0, 1024);
}

template <typename T> std::vector<T> Valores(xcb_get_property_reply_t *respuesta)
{
    if (!respuesta || respuesta->format != sizeof(T) * 8)
        return {};
    const auto *datos = static_cast<const T *>(xcb_get_property_value(respuesta));
    return std::vector<T>(datos, datos + xcb_get_property_value_length(respuesta) / static_cast<int>(sizeof(T)));
}

std::vector<uint32_t> Hijas(xcb_connection_t *conexion, xcb_window_t ventana)
{
    auto arbol = Tomar(xcb_query_tree_reply(conexion, xcb_query_tree(conexion, ventana), nullptr));
    if (!arbol)
        return {};
    const xcb_window_t *hijas = xcb_query_tree_children(arbol.get());
    return std::vector<uint32_t>(hijas, hijas + xcb_query_tree_children_length(arbol.get()));
}

// A window and what lies below it, as far down as a client is looked for.
struct RNodoVentana
{
    xcb_window_t Ventana = XCB_WINDOW_NONE;
    bool Clase = false;
    std::vector<size_t> Hijas;
};

// How many levels below a top-level window its client may lie.
constexpr int kProfundidadCliente = 3;

// The windows and, below each one without WM_CLASS, its children down to the client depth. Each
// level is asked of the server all at once, its classes and its children together: one round trip
// a level, whatever the number of windows.
std::vector<RNodoVentana> ArbolClientes(xcb_connection_t *conexion, const std::vector<uint32_t> &ventanas)
{
    std::vector<RNodoVentana> nodos;
    for (const uint32_t ventana : ventanas)
        nodos.push_back({ventana, false, {}});
    size_t inicio = 0;
    for (int nivel = 0; nivel <= kProfundidadCliente && inicio < nodos.size(); ++nivel) {
        const size_t fin = nodos.size();
        const bool bajar = nivel < kProfundidadCliente;
        std::vector<std::pair<xcb_get_property_cookie_t, xcb_query_tree_cookie_t>> pedidos;
        for (size_t i = inicio; i < fin; ++i)
            pedidos.emplace_back(PedirPropiedad(conexion, nodos[i].Ventana, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING),
                                 bajar ? xcb_query_tree(conexion, nodos[i].Ventana) : xcb_query_tree_cookie_t{});
        for (size_t i = inicio; i < fin; ++i) {
            const auto &[pedidoClase, pedidoArbol] = pedidos[i - inicio];
            auto clase = Tomar(xcb_get_property_reply(conexion, pedidoClase, nullptr));
            nodos[i].Clase = clase && clase->type != XCB_ATOM_NONE;
            if (!bajar)
                continue;
            // A window with a class is a client: what lies below it is not wanted. Its answer is
            // read all the same: the connection looks an answer up among those it holds, oldest
            // first, and each one left there makes every later look-up longer.
            if (nodos[i].Clase) {
                std::free(xcb_query_tree_reply(conexion, pedidoArbol, nullptr));
                continue;
            }
            auto arbol = Tomar(xcb_query_tree_reply(conexion, pedidoArbol, nullptr));
            if (!arbol)
                continue;
            const xcb_window_t *hijas = xcb_query_tree_children(arbol.get());
            for (int h = 0; h < xcb_query_tree_children_length(arbol.get()); ++h) {
                nodos[i].Hijas.push_back(nodos.size());
                nodos.push_back({hijas[h], false, {}});
            }
        }
        inicio = fin;
    }
    return nodos;
}

// A window manager puts each client inside a frame of its own: the client is the first window
// below, depth first, that carries WM_CLASS. Without a frame the window is its own client.
size_t ClienteEnArbol(const std::vector<RNodoVentana> &nodos, size_t nodo, int profundidad = kProfundidadCliente)
{
    if (nodos[nodo].Clase || profundidad == 0)
        return nodo;
    for (const size_t hija : nodos[nodo].Hijas) {
        const size_t cliente = ClienteEnArbol(nodos, hija, profundidad - 1);
        if (nodos[cliente].Clase)
            return cliente;
    }
    return nodo;
}

xcb_window_t ClienteDe(xcb_connection_t *conexion, xcb_window_t ventana)
{
    const std::vector<RNodoVentana> nodos = ArbolClientes(conexion, {ventana});
    return nodos[ClienteEnArbol(nodos, 0)].Ventana;
}

bool TieneClase(xcb_connection_t *conexion, xcb_window_t ventana)
{
    auto respuesta =
        Tomar(xcb_get_property_reply(conexion, PedirPropiedad(conexion, ventana, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING), nullptr));
    return respuesta && respuesta->type != XCB_ATOM_NONE;
}

// Whether a window sits inside a window manager's frame: a root's child without a class of its
// own, a level or two above it.
bool EstaEnMarco(xcb_connection_t *conexion, xcb_window_t ventana)
{
    xcb_window_t actual = ventana;
    for (int nivel = 0; nivel < 3; ++nivel) {
        auto arbol = Tomar(xcb_query_tree_reply(conexion, xcb_query_tree(conexion, actual), nullptr));
        if (!arbol)
            return false;
        if (arbol->parent == arbol->root)
            return actual != ventana && !TieneClase(conexion, actual);
        actual = arbol->parent;
    }
    return false;
}

// Every top-level window in stacking order, bottom first, hidden ones included: the root's
// children, each taken as the client inside it when a window manager framed it.
std::vector<uint32_t> NivelSuperior(xcb_connection_t *conexion)
{
    std::vector<uint32_t> ventanas = Hijas(conexion, Raiz(conexion));
    const std::vector<RNodoVentana> nodos = ArbolClientes(conexion, ventanas);
    for (size_t i = 0; i < ventanas.size(); ++i)
        ventanas[i] = nodos[ClienteEnArbol(nodos, i)].Ventana;
    return ventanas;
}

bool EsTipoHerramienta(xcb_connection_t *conexion, const std::vector<uint32_t> &tipos)
{
    const std::vector<xcb_atom_t> herramientas =
        Atomos(conexion, {"_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_TOOLBAR", "_NET_WM_WINDOW_TYPE_MENU",
                          "_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_WINDOW_TYPE_SPLASH"});
    return std::any_of(herramientas.begin(), herramientas.end(), [&](xcb_atom_t herramienta) {
        return std::find(tipos.begin(), tipos.end(), herramienta) != tipos.end();
    });
}

// A window class is Latin-1 by the rules of X, but the toolkits and C sources write UTF-8: one
// that is valid UTF-8 reads as such, any other as Latin-1 (an ASCII class reads alike either way).
QString TextoClase(QByteArrayView bytes)
{
    return bytes.isValidUtf8() ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

xcb_get_property_cookie_t PedirTipos(xcb_connection_t *conexion, xcb_window_t ventana)
{
    return PedirPropiedad(conexion, ventana, Atomo(conexion, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM);
}

std::vector<uint32_t> TiposVentana(xcb_connection_t *conexion, xcb_get_property_cookie_t pedido)
{
    auto respuesta = Tomar(xcb_get_property_reply(conexion, pedido, nullptr));
    return Valores<uint32_t>(respuesta.get());
}

std::optional<QRect> Geometria(xcb_connection_t *conexion, xcb_get_geometry_cookie_t pedido)
{
    auto respuesta = Tomar(xcb_get_geometry_reply(conexion, pedido, nullptr));
    if (!respuesta)
        return std::nullopt;
    return QRect(respuesta->x, respuesta->y, respuesta->width, respuesta->height);
}

// The rectangle the window covers on the screen, its border included.
std::optional<QRect> GeometriaExterior(xcb_connection_t *conexion, xcb_get_geometry_cookie_t pedido)
{
    auto respuesta = Tomar(xcb_get_geometry_reply(conexion, pedido, nullptr));
    if (!respuesta)
        return std::nullopt;
    const int borde = respuesta->border_width;
    return QRect(respuesta->x, respuesta->y, respuesta->width + 2 * borde, respuesta->height + 2 * borde);
}

bool EsVisible(xcb_connection_t *conexion, xcb_window_t ventana)
{
    auto atributos =
        Tomar(xcb_get_window_attributes_reply(conexion, xcb_get_window_attributes(conexion, ventana), nullptr));
    return atributos && atributos->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::optional<QRect> Geometria(xcb_connection_t *conexion, xcb_window_t ventana)
{
    return Geometria(conexion, xcb_get_geometry(conexion, ventana));
}

// Windows that bypass the window manager: its own menus and docks, never a client's taskbar.
bool EsRedirigida(xcb_connection_t *conexion, xcb_get_window_attributes_cookie_t pedido)
{
    auto atributos = Tomar(xcb_get_window_attributes_reply(conexion, pedido, nullptr));
    return atributos && atributos->override_redirect;
}

// What the taskbar search asks of one window, sent with every other window's before any answer
// is read.
struct RPedidosBarra
{
    xcb_get_property_cookie_t Tipos;
    xcb_get_window_attributes_cookie_t Atributos;
    xcb_get_geometry_cookie_t Geometria;
};

bool EsDelProceso(xcb_connection_t *conexion, xcb_window_t ventana, qint64 proceso)
{
    const xcb_window_t cliente = ClienteDe(conexion, ventana);
    auto respuesta = Tomar(xcb_get_property_reply(
        conexion, PedirPropiedad(conexion, cliente, Atomo(conexion, "_NET_WM_PID"), XCB_ATOM_CARDINAL), nullptr));
    const auto valores = Valores<uint32_t>(respuesta.get());
    return !valores.empty() && valores.front() == static_cast<uint32_t>(proceso);
}

// Test windows live on a connection of their own, as a module's windows may.
xcb_connection_t *ConexionPruebas()
{
    static xcb_connection_t *conexion = [] {
        xcb_connection_t *nueva = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(nueva))
            throw EArvelo(QStringLiteral("No se pudo abrir una conexión con el servidor X."));
        return nueva;
    }();
    return conexion;
}

void Sincronizar(xcb_connection_t *conexion)
{
    std::free(xcb_get_input_focus_reply(conexion, xcb_get_input_focus(conexion), nullptr));
}

// Key presses each test window has received, counted as the test connection's events are read.
QHash<uint32_t, int> teclasPrueba;

// The test connection's next waiting event, its key presses counted; none when none waits.
Respuesta<xcb_generic_event_t> EventoPruebas(xcb_connection_t *conexion)
{
    auto evento = Tomar(xcb_poll_for_event(conexion));
    if (evento && (evento->response_type & 0x7f) == XCB_KEY_PRESS)
        ++teclasPrueba[reinterpret_cast<const xcb_key_press_event_t *>(evento.get())->event];
    return evento;
}

// Reads the test connection's events until one is the one looked for; false when the time runs out first.
bool EsperarEventoPruebas(xcb_connection_t *conexion, const QDeadlineTimer &plazo,
                          const std::function<bool(const xcb_generic_event_t *)> &buscado)
{
    pollfd espera{xcb_get_file_descriptor(conexion), POLLIN, 0};
    for (;;) {
        while (auto evento = EventoPruebas(conexion))
            if (buscado(evento.get()))
                return true;
        if (::poll(&espera, 1, static_cast<int>(plazo.remainingTime())) <= 0)
            return false;
    }
}

void PonerPropiedad(xcb_connection_t *conexion, xcb_window_t ventana, xcb_atom_t propiedad, xcb_atom_t tipo,
                    uint8_t formato, uint32_t elementos, const void *datos)
{
    xcb_change_property(conexion, XCB_PROP_MODE_REPLACE, ventana, propiedad, tipo, formato, elementos, datos);
}

// Qt reports a broken display connection as a warning and then ends the process with exit(1),
// from the event loop: while that warning passes, the launcher's objects still live.
std::function<void()> alPerderPantalla;
QtMessageHandler manejadorAnterior = nullptr;

bool PantallaPerdida()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *conexion = x11 ? x11->connection() : nullptr;
    return conexion && xcb_connection_has_error(conexion);
}

void VigilarMensajes(QtMsgType tipo, const QMessageLogContext &contexto, const QString &mensaje)
{
    if (alPerderPantalla && qGuiApp && QThread::currentThread() == qGuiApp->thread() && PantallaPerdida()) {
        // Once only, also when the action itself reports something.
        const std::function<void()> accion = std::exchange(alPerderPantalla, nullptr);
        accion();
    }
    manejadorAnterior(tipo, contexto, mensaje);
}

} // namespace

// In a Wayland session the toolkit would take Wayland, where no X11 window can be hosted; the
// session's X server (XWayland) is there for X11 programs.
QByteArray PlataformaLinux::PluginVentanas() const { return QByteArrayLiteral("xcb"); }

void PlataformaLinux::AlPerderseLaPantalla(std::function<void()> accion)
{
    alPerderPantalla = std::move(accion);
    if (!manejadorAnterior)
        manejadorAnterior = qInstallMessageHandler(VigilarMensajes);
}

std::vector<uint32_t> PlataformaLinux::VentanasNivelSuperior() const { return NivelSuperior(ConexionQt()); }

std::vector<Plataforma::RDatosVentana> PlataformaLinux::DatosVentanas(const std::vector<uint32_t> &ventanas) const
{
    xcb_connection_t *conexion = ConexionQt();
    // Every window is asked at once, and the answers read in their order: one round trip for the
    // whole desk.
    struct RPedidos
    {
        xcb_get_property_cookie_t Clase, Duenio, Tipos;
    };
    std::vector<RPedidos> pedidos;
    for (const uint32_t ventana : ventanas)
        pedidos.push_back({PedirPropiedad(conexion, ventana, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING),
                           PedirPropiedad(conexion, ventana, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW),
                           PedirTipos(conexion, ventana)});
    std::vector<RDatosVentana> todos;
    for (const RPedidos &pedido : pedidos) {
        auto clase = Tomar(xcb_get_property_reply(conexion, pedido.Clase, nullptr));
        auto duenio = Tomar(xcb_get_property_reply(conexion, pedido.Duenio, nullptr));
        RDatosVentana datos;
        // WM_CLASS holds the instance name and then the class name, each ending in a zero byte.
        const auto texto = Valores<char>(clase.get());
        const auto finInstancia = std::find(texto.begin(), texto.end(), '\0');
        if (finInstancia != texto.end())
            datos.Clase = TextoClase(QByteArrayView(&*finInstancia + 1, std::find(finInstancia + 1, texto.end(), '\0')
                                                                           - finInstancia - 1));
        const auto duenios = Valores<uint32_t>(duenio.get());
        datos.Duenio = duenios.empty() ? 0 : duenios.front();
        datos.Herramienta = EsTipoHerramienta(conexion, TiposVentana(conexion, pedido.Tipos));
        todos.push_back(datos);
    }
    return todos;
}

int32_t PlataformaLinux::GrosorBarraTareas() const
{
    xcb_connection_t *conexion = ConexionQt();
    // Both atoms in one round trip: the taskbar search wants the window type's too.
    const xcb_atom_t dock = Atomos(conexion, {"_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DOCK"}).back();
    // Each client is asked along with every other one, and every answer is read in its turn, also
    // past the first dock: an answer left behind makes each later look-up of the connection
    // longer, which on a desk of thousands of windows made the search quadratic.
    std::vector<RPedidosBarra> pedidos;
    for (const uint32_t cliente : NivelSuperior(conexion))
        pedidos.push_back({PedirTipos(conexion, cliente), xcb_get_window_attributes(conexion, cliente),
                           xcb_get_geometry(conexion, cliente)});
    std::optional<int32_t> grosor;
    for (const RPedidosBarra &pedido : pedidos) {
        const auto tipos = TiposVentana(conexion, pedido.Tipos);
        const bool redirigida = EsRedirigida(conexion, pedido.Atributos);
        const auto exterior = GeometriaExterior(conexion, pedido.Geometria);
        if (!grosor && !redirigida && std::find(tipos.begin(), tipos.end(), dock) != tipos.end())
            grosor = exterior ? std::min(exterior->width(), exterior->height()) : 0;
    }
    return grosor.value_or(0);
}

QSize PlataformaLinux::TamanoCliente(uint32_t ventana) const
{
    // A window that has gone away has no room: 0 x 0, never Qt's invalid -1 x -1.
    const auto geometria = Geometria(ConexionQt(), ventana);
    return geometria ? geometria->size() : QSize(0, 0);
}

bool PlataformaLinux::VentanaMostrada(uint32_t ventana) const
{
    xcb_connection_t *conexion = ConexionQt();
    auto atributos =
        Tomar(xcb_get_window_attributes_reply(conexion, xcb_get_window_attributes(conexion, ventana), nullptr));
    if (!atributos)
        return false;
    return atributos->map_state != XCB_MAP_STATE_UNMAPPED || EstaEnMarco(conexion, ventana);
}

void PlataformaLinux::EnfocarVentana(uint32_t ventana)
{
    xcb_connection_t *conexion = ConexionQt();
    // Focusing a window that is not viewable is an error of the server; skip it instead.
    if (!EsVisible(conexion, ventana))
        return;
    xcb_set_input_focus(conexion, XCB_INPUT_FOCUS_PARENT, ventana, XCB_CURRENT_TIME);
    xcb_flush(conexion);
}

uint32_t PlataformaLinux::VentanaConFoco() const
{
    xcb_connection_t *conexion = ConexionQt();
    auto foco = Tomar(xcb_get_input_focus_reply(conexion, xcb_get_input_focus(conexion), nullptr));
    return foco ? foco->focus : 0;
}

namespace {
// Watches one window for its mapping among the toolkit's events, which it leaves to the toolkit.
class TVigiaMapeo : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &tipo, void *mensaje, qintptr *) override
    {
        const auto *evento = static_cast<const xcb_map_notify_event_t *>(mensaje);
        if (Ventana != 0 && tipo == "xcb_generic_event_t" && (evento->response_type & 0x7f) == XCB_MAP_NOTIFY &&
            evento->window == Ventana)
            Avisar();
        return false;
    }

    void Avisar()
    {
        Ventana = 0;
        QTimer::singleShot(0, QCoreApplication::instance(), std::exchange(Accion, {}));
    }

    uint32_t Ventana = 0;
    std::function<void()> Accion;
};
} // namespace

void PlataformaLinux::AlMapearseVentana(uint32_t ventana, std::function<void()> accion)
{
    static TVigiaMapeo *const vigia = [] {
        auto *nuevo = new TVigiaMapeo;
        QCoreApplication::instance()->installNativeEventFilter(nuevo);
        return nuevo;
    }();
    vigia->Ventana = accion ? ventana : 0;
    vigia->Accion = std::move(accion);
    if (vigia->Ventana == 0)
        return;
    // The window's structure events come to this connection too, beside what it asked of it before.
    xcb_connection_t *conexion = ConexionQt();
    const auto atributos =
        Tomar(xcb_get_window_attributes_reply(conexion, xcb_get_window_attributes(conexion, ventana), nullptr));
    if (!atributos) {
        vigia->Ventana = 0;
        vigia->Accion = {};
        return;
    }
    const uint32_t mascara = atributos->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(conexion, ventana, XCB_CW_EVENT_MASK, &mascara);
    // Mapped before the watch began: its event is gone.
    const auto ahora = Tomar(xcb_get_window_attributes_reply(conexion, xcb_get_window_attributes(conexion, ventana), nullptr));
    if (ahora && ahora->map_state != XCB_MAP_STATE_UNMAPPED)
        vigia->Avisar();
}

bool PlataformaLinux::EsCambioDeMarco(const void *evento) const
{
    const auto *generico = static_cast<const xcb_generic_event_t *>(evento);
    if ((generico->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *propiedad = static_cast<const xcb_property_notify_event_t *>(evento);
    return propiedad->atom == Atomo(ConexionQt(), "_NET_FRAME_EXTENTS");
}

bool PlataformaLinux::EsFocoPropio(const void *evento) const
{
    const auto *generico = static_cast<const xcb_generic_event_t *>(evento);
    if ((generico->response_type & 0x7f) != XCB_FOCUS_IN)
        return false;
    // The virtual details pass the focus on to a window inside; the pointer ones follow the pointer.
    const uint8_t detalle = static_cast<const xcb_focus_in_event_t *>(evento)->detail;
    return detalle == XCB_NOTIFY_DETAIL_ANCESTOR || detalle == XCB_NOTIFY_DETAIL_INFERIOR ||
           detalle == XCB_NOTIFY_DETAIL_NONLINEAR;
}

std::optional<QPoint> PlataformaLinux::PosicionEnAntecesor(uint32_t ventana, uint32_t antecesor) const
{
    xcb_connection_t *conexion = ConexionQt();
    QPoint posicion;
    xcb_window_t actual = ventana;
    while (actual != antecesor) {
        const auto pedidoArbol = xcb_query_tree(conexion, actual);
        const auto pedidoGeometria = xcb_get_geometry(conexion, actual);
        auto arbol = Tomar(xcb_query_tree_reply(conexion, pedidoArbol, nullptr));
        const auto geometria = Geometria(conexion, pedidoGeometria);
        if (!arbol || !geometria || arbol->parent == XCB_WINDOW_NONE)
            return std::nullopt;
        posicion += geometria->topLeft();
        actual = arbol->parent;
    }
    return posicion;
}

std::vector<uint32_t> PlataformaLinux::Antecesores(uint32_t ventana) const
{
    xcb_connection_t *conexion = ConexionQt();
    std::vector<uint32_t> antecesores;
    // A query a level: the reply names the root, so the root itself is never asked.
    for (xcb_window_t actual = ventana;;) {
        auto arbol = Tomar(xcb_query_tree_reply(conexion, xcb_query_tree(conexion, actual), nullptr));
        if (!arbol || arbol->parent == XCB_WINDOW_NONE)
            return antecesores;
        antecesores.push_back(arbol->parent);
        if (arbol->parent == arbol->root)
            return antecesores;
        actual = arbol->parent;
    }
}

uint32_t PlataformaLinux::CrearVentanaPrueba(const QString &clase, const QRect &geometria, uint32_t duenio,
                                             const QString &tipo)
{
    xcb_connection_t *conexion = ConexionPruebas();
    const xcb_screen_t *pantalla = Pantalla(conexion);
    const xcb_window_t ventana = xcb_generate_id(conexion);
    // Keys and clicks are the window's own, as they are a module's that takes input.
    const uint32_t atributos[] = {pantalla->white_pixel, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS};
    xcb_create_window(conexion, XCB_COPY_FROM_PARENT, ventana, pantalla->root, static_cast<int16_t>(geometria.x()),
                      static_cast<int16_t>(geometria.y()), static_cast<uint16_t>(geometria.width()),
                      static_cast<uint16_t>(geometria.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      pantalla->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, atributos);
    const QByteArray claseWm = QByteArray("prueba\0", 7) + clase.toUtf8() + '\0';
    PonerPropiedad(conexion, ventana, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, static_cast<uint32_t>(claseWm.size()),
                   claseWm.constData());
    if (duenio)
        PonerPropiedad(conexion, ventana, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &duenio);
    if (!tipo.isEmpty()) {
        const xcb_atom_t atomoTipo = Atomo(conexion, "_NET_WM_WINDOW_TYPE_" + tipo.toLatin1());
        PonerPropiedad(conexion, ventana, Atomo(conexion, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &atomoTipo);
    }
    xcb_map_window(conexion, ventana);
    // Once the server has answered, every other connection sees the window.
    Sincronizar(conexion);
    return ventana;
}

void PlataformaLinux::DestruirVentanaPrueba(uint32_t ventana)
{
    xcb_connection_t *conexion = ConexionPruebas();
    xcb_destroy_window(conexion, ventana);
    Sincronizar(conexion);
}

void PlataformaLinux::OcultarVentanaPrueba(uint32_t ventana)
{
    xcb_connection_t *conexion = ConexionPruebas();
    xcb_unmap_window(conexion, ventana);
    Sincronizar(conexion);
}

void PlataformaLinux::MostrarVentanaPrueba(uint32_t ventana)
{
    xcb_connection_t *conexion = ConexionPruebas();
    xcb_map_window(conexion, ventana);
    Sincronizar(conexion);
}

bool PlataformaLinux::EsperarVentanaDeProceso(qint64 proceso, int milisegundos)
{
    xcb_connection_t *conexion = ConexionPruebas();
    const xcb_window_t raiz = Raiz(conexion);
    const uint32_t mascara = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(conexion, raiz, XCB_CW_EVENT_MASK, &mascara);
    Sincronizar(conexion);
    const auto apagar = [&] {
        const uint32_t ninguna = 0;
        xcb_change_window_attributes(conexion, raiz, XCB_CW_EVENT_MASK, &ninguna);
        Sincronizar(conexion);
        while (EventoPruebas(conexion)) {
        }
    };
    // The window may have been mapped before the watch began.
    for (const uint32_t ventana : Hijas(conexion, raiz))
        if (EsVisible(conexion, ventana) && EsDelProceso(conexion, ventana, proceso)) {
            apagar();
            return true;
        }
    const bool mapeada =
        EsperarEventoPruebas(conexion, QDeadlineTimer(milisegundos), [&](const xcb_generic_event_t *evento) {
            return (evento->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                   EsDelProceso(conexion, reinterpret_cast<const xcb_map_notify_event_t *>(evento)->window, proceso);
        });
    apagar();
    return mapeada;
}

int PlataformaLinux::TeclasRecibidas(uint32_t ventana)
{
    xcb_connection_t *conexion = ConexionPruebas();
    // What the server sent before now is read.
    Sincronizar(conexion);
    while (EventoPruebas(conexion)) {
    }
    return teclasPrueba.value(ventana);
}

bool PlataformaLinux::EsperarGestorVentanas(int milisegundos)
{
    xcb_connection_t *conexion = ConexionPruebas();
    const xcb_screen_t *pantalla = Pantalla(conexion);
    const std::vector<xcb_atom_t> atomos = Atomos(conexion, {"_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS"});
    // A window the manager has never seen: its answer is the extents it would give it.
    const xcb_window_t ventana = xcb_generate_id(conexion);
    const uint32_t mascara = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(conexion, XCB_COPY_FROM_PARENT, ventana, pantalla->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, pantalla->root_visual, XCB_CW_EVENT_MASK, &mascara);
    xcb_client_message_event_t pedido{};
    pedido.response_type = XCB_CLIENT_MESSAGE;
    pedido.format = 32;
    pedido.window = ventana;
    pedido.type = atomos[0];
    xcb_send_event(conexion, 0, pantalla->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&pedido));
    xcb_flush(conexion);
    const bool respondido =
        EsperarEventoPruebas(conexion, QDeadlineTimer(milisegundos), [&](const xcb_generic_event_t *evento) {
            const auto *propiedad = reinterpret_cast<const xcb_property_notify_event_t *>(evento);
            return (evento->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && propiedad->window == ventana &&
                   propiedad->atom == atomos[1];
        });
    xcb_destroy_window(conexion, ventana);
    Sincronizar(conexion);
    return respondido;
}
