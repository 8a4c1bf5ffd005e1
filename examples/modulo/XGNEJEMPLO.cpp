// An example module: its window is a Qt widget that lists what the launcher handed it, and it
// writes the same nine arguments to standard output, one a line; the password shows as one "*" a
// character, as a module shows or logs it nowhere.
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <cstdio>

#include <velkor/qmod.h>

namespace {
QPointer<QLabel> ventana;

QString Texto(const char16_t *cadena)
{
    return cadena ? QString::fromUtf16(cadena, VlmStringLength(cadena)) : QString();
}
} // namespace

extern "C" uint32_t VlmLoadDll(uint32_t ventanaAplicacion, const char16_t *protocolo, const char16_t *alias,
                               const char16_t *servidor, const char16_t *usuario, const char16_t *password,
                               const char16_t *empresaPermisos, const char16_t *parametros,
                               const char16_t *versionFecha)
{
    const QString oculta(Texto(password).size(), QLatin1Char('*'));
    const QStringList argumentos{QString::number(ventanaAplicacion), Texto(protocolo), Texto(alias),
                                 Texto(servidor), Texto(usuario), oculta, Texto(empresaPermisos),
                                 Texto(parametros), Texto(versionFecha)};
    for (int i = 0; i < argumentos.size(); ++i)
        std::printf("XGNEJEMPLO %d: %s\n", i + 1, argumentos[i].toUtf8().constData());
    std::fflush(stdout);

    ventana = new QLabel(QStringLiteral("XGNEJEMPLO\n") + argumentos.mid(1).join(QLatin1Char('\n')));
    ventana->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ventana->setMargin(12);
    ventana->setAutoFillBackground(true);
    ventana->setStyleSheet(QStringLiteral("background: #3a7d44; color: white;"));
    ventana->resize(400, 240);
    ventana->show();
    return static_cast<uint32_t>(ventana->winId());
}

extern "C" void CambiarTamano(int32_t alto, int32_t ancho)
{
    if (ventana)
        ventana->resize(ancho, alto);
}

extern "C" void VlmUnLoadDll(void)
{
    delete ventana.data();
}
