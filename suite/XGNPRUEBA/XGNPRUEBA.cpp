/*
 * A test module that passes each call and its arguments to Registrar and shows a small label as
 * its window. VlmLoadDll creates the window and returns its id, CambiarTamano resizes it and
 * VlmUnLoadDll deletes it, all through the shared pointer ventana.
 */
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <type_traits>

#include <velkor/qmod.h>

#include "comun/RegistroModulo.h"

namespace {
// Becomes null by itself if the window is destroyed elsewhere, so the later calls neither resize
// nor delete it twice.
QPointer<QWidget> ventana;


} // namespace

extern "C" uint32_t VlmLoadDll(uint32_t ventanaAplicacion, const char16_t *protocolo, const char16_t *alias,
                               const char16_t *servidor, const char16_t *usuario, const char16_t *password,
                               const char16_t *empresaPermisos, const char16_t *parametros,
                               const char16_t *versionFecha)
{
    Registrar({QStringLiteral("VlmLoadDll"), QString::number(ventanaAplicacion), Texto(protocolo), Texto(alias),
               Texto(servidor), Texto(usuario), Texto(password), Texto(empresaPermisos), Texto(parametros),
               Texto(versionFecha)});
    ventana = new QLabel(QStringLiteral("XGNPRUEBA"));
    ventana->setObjectName(QStringLiteral("FrmPrueba"));
    ventana->resize(200, 100);
    ventana->show();
    return static_cast<uint32_t>(ventana->winId());
}

extern "C" void CambiarTamano(int32_t alto, int32_t ancho)
{
    Registrar({QStringLiteral("CambiarTamano"), QString::number(alto), QString::number(ancho)});
    // A module takes the room it is told, as the suite's modules do.
    if (ventana)
        ventana->resize(ancho, alto);
}

extern "C" void VlmUnLoadDll(void)
{
    // Recorded before the delete and whether or not a window is left.
    Registrar({QStringLiteral("VlmUnLoadDll")});
    delete ventana.data();
}

// Names exported as extern "C" carry no parameter types, so a signature that differs from the
// header's is caught here, at compile time.
static_assert(std::is_same_v<decltype(&VlmLoadDll), VlmLoadDllProc>);
static_assert(std::is_same_v<decltype(&CambiarTamano), CambiarTamanoProc>);
static_assert(std::is_same_v<decltype(&VlmUnLoadDll), VlmUnLoadDllProc>);
