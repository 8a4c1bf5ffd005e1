/*
 * A demonstration module in Qt that shows the arguments it was loaded with. VlmLoadDll converts
 * them to labelled rows, builds the window and returns its native id; CambiarTamano and
 * VlmUnLoadDll then act on that same window through the shared pointer ventana. The pointer does
 * not own the window and turns null when the window is destroyed elsewhere, so either call may
 * come after that.
 */
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <type_traits>
#include <utility>

#include <velkor/qmod.h>

namespace {
// The launcher may have re-parented the window into its hosting area, and so own it by then.
QPointer<QWidget> ventana;

QString Texto(const char16_t *cadena)
{
    return cadena ? QString::fromUtf16(cadena, VlmStringLength(cadena)) : QString();
}

// A password is never put on the screen: only how long it is.
QString Enmascarada(const char16_t *password) { return QString(static_cast<qsizetype>(VlmStringLength(password)), QLatin1Char('*')); }

// The parameter is a reference to an array of exactly nine rows, so a caller with another count
// does not compile. The labels start without a parent; addRow makes them children of the form,
// which deletes them with itself.
QWidget *CrearVentana(const std::pair<QString, QString> (&filas)[9])
{
    auto *formulario = new QWidget;
    formulario->setWindowTitle(QStringLiteral("Demostración Qt"));
    auto *disposicion = new QFormLayout(formulario);
    for (const auto &[etiqueta, valor] : filas) {
        auto *texto = new QLabel(valor);
        texto->setTextInteractionFlags(Qt::TextSelectableByMouse);
        disposicion->addRow(etiqueta, texto);
    }
    return formulario;
}
} // namespace

extern "C" uint32_t VlmLoadDll(uint32_t ventanaAplicacion, const char16_t *protocolo, const char16_t *alias,
                               const char16_t *servidor, const char16_t *usuario, const char16_t *password,
                               const char16_t *empresaPermisos, const char16_t *parametros,
                               const char16_t *versionFecha)
{
    const std::pair<QString, QString> filas[9] = {
        {QStringLiteral("Ventana de la aplicación:"), QString::number(ventanaAplicacion)},
        {QStringLiteral("Protocolo:"), Texto(protocolo)},
        {QStringLiteral("Alias:"), Texto(alias)},
        {QStringLiteral("Servidor:"), Texto(servidor)},
        {QStringLiteral("Usuario:"), Texto(usuario)},
        {QStringLiteral("Contraseña:"), Enmascarada(password)},
        {QStringLiteral("Empresa y permisos:"), Texto(empresaPermisos)},
        {QStringLiteral("Parámetros:"), Texto(parametros)},
        {QStringLiteral("Versión y fecha:"), Texto(versionFecha)}};
    ventana = CrearVentana(filas);
    ventana->show();
    // winId creates the native window if there is none yet, so the id is valid on return.
    return static_cast<uint32_t>(ventana->winId());
}

extern "C" void CambiarTamano(int32_t alto, int32_t ancho)
{
    // The height comes first in this call, while resize takes the width first.
    if (ventana)
        ventana->resize(ancho, alto);
}

extern "C" void VlmUnLoadDll(void)
{
    // Deleting a null pointer does nothing, which covers a window already destroyed with its
    // parent.
    delete ventana.data();
}

static_assert(std::is_same_v<decltype(&VlmLoadDll), VlmLoadDllProc>);
static_assert(std::is_same_v<decltype(&CambiarTamano), CambiarTamanoProc>);
static_assert(std::is_same_v<decltype(&VlmUnLoadDll), VlmUnLoadDllProc>);
