/*
 * The smallest module in plain C: a window of its own X connection, which the launcher takes into
 * its hosting area, and the nine arguments written to standard output. Built with a C compiler
 * alone against the installed SDK:
 *
 *   cc -shared -fPIC $(pkg-config --cflags velkor-qmod xcb) -o XGNMINIMO.qmod XGNMINIMO.c \
 *      $(pkg-config --libs velkor-qmod xcb)
 */
#include <stdio.h>
#include <string.h>
#include <xcb/xcb.h>

#include <velkor/qmod.h>

VELKOR_VERSION(1, 0, 0, 3);

static xcb_connection_t *conexion;
static xcb_window_t ventana;

/* Writes a text of the launcher as UTF-8. */
static void Escribir(const char16_t *texto)
{
    const uint32_t unidades = VlmStringLength(texto);
    for (uint32_t i = 0; i < unidades; ++i) {
        uint32_t c = texto[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < unidades && texto[i + 1] >= 0xDC00 && texto[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (texto[++i] - 0xDC00);
        if (c < 0x80) {
            putchar((int)c);
        } else if (c < 0x800) {
            putchar((int)(0xC0 | c >> 6));
            putchar((int)(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            putchar((int)(0xE0 | c >> 12));
            putchar((int)(0x80 | (c >> 6 & 0x3F)));
            putchar((int)(0x80 | (c & 0x3F)));
        } else {
            putchar((int)(0xF0 | c >> 18));
            putchar((int)(0x80 | (c >> 12 & 0x3F)));
            putchar((int)(0x80 | (c >> 6 & 0x3F)));
            putchar((int)(0x80 | (c & 0x3F)));
        }
    }
}

uint32_t VlmLoadDll(uint32_t ventanaAplicacion, const char16_t *protocolo, const char16_t *alias,
                    const char16_t *servidor, const char16_t *usuario, const char16_t *password,
                    const char16_t *empresaPermisos, const char16_t *parametros, const char16_t *versionFecha)
{
    const char16_t *textos[] = {protocolo, alias, servidor, usuario, password, empresaPermisos, parametros,
                                versionFecha};
    printf("XGNMINIMO 1: %u\n", (unsigned)ventanaAplicacion);
    for (int i = 0; i < 8; ++i) {
        printf("XGNMINIMO %d: ", i + 2);
        if (textos[i] == password) /* a module shows or logs the password nowhere: one "*" a character */
            for (uint32_t n = VlmStringLength(password); n > 0; --n)
                putchar('*');
        else
            Escribir(textos[i]);
        putchar('\n');
    }
    fflush(stdout);

    conexion = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(conexion)) {
        xcb_disconnect(conexion);
        conexion = NULL;
        return 0;
    }
    const xcb_screen_t *pantalla = xcb_setup_roots_iterator(xcb_get_setup(conexion)).data;
    ventana = xcb_generate_id(conexion);
    /* The server paints the background itself, so the window needs no event loop to be seen. */
    const uint32_t fondo = 0xB03A2E;
    xcb_create_window(conexion, XCB_COPY_FROM_PARENT, ventana, pantalla->root, 0, 0, 400, 240, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, pantalla->root_visual, XCB_CW_BACK_PIXEL, &fondo);
    const char clase[] = "xgnminimo\0TFrmGNMINIMO";
    xcb_change_property(conexion, XCB_PROP_MODE_REPLACE, ventana, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        sizeof clase, clase);
    xcb_change_property(conexion, XCB_PROP_MODE_REPLACE, ventana, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        strlen("XGNMINIMO"), "XGNMINIMO");
    xcb_map_window(conexion, ventana);
    xcb_flush(conexion);
    return ventana;
}

void CambiarTamano(int32_t alto, int32_t ancho)
{
    if (!ventana || alto <= 0 || ancho <= 0)
        return;
    const uint32_t medidas[] = {(uint32_t)ancho, (uint32_t)alto};
    xcb_configure_window(conexion, ventana, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, medidas);
    xcb_flush(conexion);
}

void VlmUnLoadDll(void)
{
    if (conexion) {
        xcb_destroy_window(conexion, ventana);
        xcb_disconnect(conexion);
    }
    conexion = NULL;
    ventana = 0;
}
