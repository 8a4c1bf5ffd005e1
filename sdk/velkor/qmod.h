/*
 * The contract between the launcher and the suite's libraries.
 *
 * A suite program is a module: a shared library (file name ending in ".qmod") that exports
 * VlmLoadDll, and optionally CambiarTamano and VlmUnLoadDll, with C linkage. The launcher also
 * loads three libraries of the suite by bare name: libVlmParams.so, libVlmMapRules.so and
 * libVlmGnFunci.so. Everything here uses the platform's C calling convention.
 *
 * Texts passed to a module are "OLE-style" strings: a pointer to the first UTF-16 code unit,
 * NUL-terminated, with the length in bytes (without the NUL) stored as a 32-bit number in the four
 * bytes just before the pointer. An empty text is a null pointer. The caller allocates and frees
 * them: a text is valid only during the call, so copy what you keep.
 */
#ifndef VELKOR_QMOD_H
#define VELKOR_QMOD_H

#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <uchar.h>

#include "velkor/version.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- OLE-style strings ---------------------------------------------------------------------- */

/* A new string holding the first `unidades` UTF-16 code units of `texto`; null when `unidades`
 * is 0 or memory runs out. Free it with VlmFreeString. */
static inline char16_t *VlmAllocString(const char16_t *texto, uint32_t unidades)
{
    if (unidades == 0 || unidades > (UINT32_MAX - 6) / 2)
        return NULL;
    const uint32_t bytes = unidades * 2u;
    unsigned char *bloque = (unsigned char *)malloc(4u + bytes + 2u);
    if (!bloque)
        return NULL;
    memcpy(bloque, &bytes, 4);
    memcpy(bloque + 4, texto, bytes);
    bloque[4 + bytes] = 0;
    bloque[5 + bytes] = 0;
    return (char16_t *)(void *)(bloque + 4);
}

/* Frees a string made by VlmAllocString; a null pointer is ignored. */
static inline void VlmFreeString(char16_t *texto)
{
    if (texto)
        free((unsigned char *)(void *)texto - 4);
}

/* The length of a string in UTF-16 code units (0 for a null pointer). */
static inline uint32_t VlmStringLength(const char16_t *texto)
{
    uint32_t bytes = 0;
    if (texto)
        memcpy(&bytes, (const unsigned char *)(const void *)texto - 4, 4);
    return bytes / 2u;
}

/* ---- Module exports ------------------------------------------------------------------------- */

/* Starts the module. Called once per run, after the launcher has tested the connection and
 * written the user's session row; no connection is passed, the module opens its own.
 *   ventanaAplicacion  X11 id of the launcher's hidden application window
 *   protocolo          "DCOM" or "TCP"
 *   alias              the connection alias as the user typed it
 *   servidor           the application server
 *   usuario, password  the database user and the password as sent to the database
 *   empresaPermisos    the company code followed at once by ten permission letters
 *   parametros         the additional parameters for this program
 *   versionFecha       the module file's version, ";", its date ("1.0.0.0;18/12/2026 10:15:42"),
 *                      local time, with the user's date and time separators ("18.12.2026" in German)
 * Returns the X11 id of the module's main window, or 0. With 0, and "Mostrar en esta ventana al
 * ejecutar" ticked, the launcher looks for a top-level window whose WM_CLASS class begins with
 * "TFrm" followed by the program code from its second character (module XNmPrueba.qmod:
 * "TFrmNmPrueba"), letter case aside, the class read as UTF-8 (Latin-1 when it is not valid
 * UTF-8); a window with an owner (WM_TRANSIENT_FOR) or of a utility, toolbar, menu, dock or
 * splash type is passed over, and of several the last found is hosted.
 * The window may belong to another X connection of the process, or be a Qt widget of the module. */
typedef uint32_t (*VlmLoadDllProc)(uint32_t ventanaAplicacion, const char16_t *protocolo, const char16_t *alias,
                                   const char16_t *servidor, const char16_t *usuario, const char16_t *password,
                                   const char16_t *empresaPermisos, const char16_t *parametros,
                                   const char16_t *versionFecha);

/* The room the module's window may take, in pixels: called after each start, after the window
 * is placed in the launcher, and whenever the launcher's hosting area changes size. */
typedef void (*CambiarTamanoProc)(int32_t alto, int32_t ancho);

/* Called once when the launcher closes, before the library is unloaded: free everything here.
 * The module's window must be gone when it returns. A run that fails after VlmLoadDll returned
 * (an exception from CambiarTamano, a window that cannot be hosted) unloads the library without
 * calling it: what must end in any case, a thread or a timer, ends in a destructor of the
 * library's own (a static object's, or __attribute__((destructor))). */
typedef void (*VlmUnLoadDllProc)(void);

/* The exports themselves. Declared here, a module's definitions take C linkage and the default
 * visibility even without "extern "C"" or when the module hides its symbols by default. In C a
 * definition of the wrong type does not build; in C++ it is another function, of C++ linkage:
 * with the SDK's link options a module whose VlmLoadDll is such a one does not link, and a
 * CambiarTamano or VlmUnLoadDll of another type is left out of the exports. A C++ module that
 * defines them noexcept, which these declarations do not say, defines VLM_SIN_DECLARACIONES before
 * including the header and marks its definitions extern "C" and visible itself. */
#if defined(__GNUC__)
#define VLM_EXPORTA __attribute__((visibility("default")))
#else
#define VLM_EXPORTA
#endif
#ifndef VLM_SIN_DECLARACIONES
VLM_EXPORTA uint32_t VlmLoadDll(uint32_t ventanaAplicacion, const char16_t *protocolo, const char16_t *alias,
                                const char16_t *servidor, const char16_t *usuario, const char16_t *password,
                                const char16_t *empresaPermisos, const char16_t *parametros,
                                const char16_t *versionFecha);
VLM_EXPORTA void CambiarTamano(int32_t alto, int32_t ancho);
VLM_EXPORTA void VlmUnLoadDll(void);
#endif

/* ---- libVlmParams.so ------------------------------------------------------------------------ */

/* Called once at start-up with "Velkor by Lumeria V14.0". */
typedef void (*SetParamsProc)(const char16_t *texto);

/* ---- libVlmGnFunci.so ----------------------------------------------------------------------- */

/* Turns a password into the form the database takes. Both texts are NUL-terminated UTF-8; an
 * empty text is a null pointer both ways. The result is malloc'ed: the launcher frees it. */
typedef char *(*FStGn_EncriptaProc)(const char *texto);

/* ---- libVlmMapRules.so ---------------------------------------------------------------------- */

/* Data types of the map rules. */
typedef enum VlmTipoDato
{
    dtUnknown = 0,
    dtBCD,
    dtFmtBCD,
    dtDouble,
    dtInt16,
    dtInt32,
    dtDateTimeStamp,
    dtDateTime,
    dtWideString,
    dtAnsiString
} VlmTipoDato;

/* Precision or scale limit meaning "any". */
#define VLM_CUALQUIERA (-1)

/* The launcher's table of map rules for one connection. Call agregar once per rule; a rule maps
 * values of the source type whose precision and scale lie within the limits to the target type. */
typedef struct VlmReglasMapeo
{
    void *contexto;
    void (*agregar)(void *contexto, VlmTipoDato origen, VlmTipoDato destino, int32_t precisionMinima,
                    int32_t precisionMaxima, int32_t escalaMinima, int32_t escalaMaxima);
} VlmReglasMapeo;

/* Adds the rules that a driver ("MSSQL", "ORA", "ORACLE", "PG", "SQLITE") needs. The launcher has
 * emptied the table and adds none of its own when this library is present. */
typedef void (*AsignarMapeoProc)(VlmReglasMapeo *reglas, const char16_t *driverId);

#ifdef __cplusplus
}
#endif

#endif
