// ComprobarAlias: checks the suite's alias file with the launcher's own reading and rules, for the
// administrators, before a launcher meets a fault.
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#include "comprobar/ComprobacionAlias.h"
#include "comprobar/InformeComprobacion.h"
#include "comprobar/OpcionesComprobar.h"
#include "comun/EArvelo.h"
#include "comun/Texto.h"
#include "connection/ArchivoAlias.h"
#include "connection/ConexionAlias.h"
#include "connection/SDatabase.h"
#include "platform/Plataforma.h"
#include "settings/Instalacion.h"

namespace {
constexpr int kTodoCorrecto = 0;
constexpr int kConFallas = 1;
constexpr int kSinLectura = 2;

// Whether the whole text reached its destination: a report cut short by a full disk is no report.
bool Escribir(std::FILE *destino, const QByteArray &texto)
{
    const size_t escritos = std::fwrite(texto.constData(), 1, static_cast<size_t>(texto.size()), destino);
    return std::fflush(destino) == 0 && escritos == static_cast<size_t>(texto.size());
}

// The report, or the failure to write it, which then decides the exit code.
int Informar(const QByteArray &informe, int codigo)
{
    if (Escribir(stdout, informe))
        return codigo;
    Escribir(stderr, QStringLiteral("No se pudo escribir el informe en la salida estándar.\n").toUtf8());
    return kSinLectura;
}

QString PasswordConexion(const QString &usuario)
{
    Plataforma &plataforma = Plataforma::Actual();
    const QString variable = plataforma.VariableEntorno(QString::fromLatin1(kVariableClave));
    if (!variable.isEmpty())
        return variable;
    const std::optional<QString> leida =
        plataforma.LeerClaveTerminal(QStringLiteral("Contraseña de %1: ").arg(ParaTerminal(usuario)));
    if (!leida)
        throw EArvelo(QStringLiteral("No hay una terminal donde pedir la contraseña: désela en la variable %1.")
                          .arg(QString::fromLatin1(kVariableClave)));
    return *leida;
}

void Conectar(RComprobacion &comprobacion, const QString &usuario)
{
    SDatabase database;
    AplicarInstalacion(database, Instalacion());
    const QString password = PasswordConexion(usuario);
    ProbarConexiones(comprobacion, database, usuario, password,
                     QFileInfo(Plataforma::Actual().RutaEjecutable()).fileName());
}

int Comprobar(const ROpcionesComprobar &opciones)
{
    QString ruta = opciones.Archivo.isEmpty() ? QString() : QFileInfo(opciones.Archivo).absoluteFilePath();
    RComprobacion comprobacion;
    try {
        if (ruta.isEmpty())
            ruta = RutaArchivoAlias();
        comprobacion = ComprobarArchivoAlias(ruta);
        // The password is asked for only when some alias is to be connected with it.
        if (opciones.UsuarioConexion && comprobacion.HayAliasSinFallas())
            Conectar(comprobacion, *opciones.UsuarioConexion);
    } catch (const EArvelo &falla) {
        if (opciones.Json)
            return Informar(JsonFallaLectura(ruta, falla.Mensaje()), kSinLectura);
        Escribir(stderr, TextoFallaLectura(ruta, falla.Mensaje()).toUtf8());
        return kSinLectura;
    }
    return Informar(opciones.Json ? JsonInforme(comprobacion)
                                  : TextoInforme(comprobacion, opciones.UsuarioConexion.has_value()).toUtf8(),
                    comprobacion.Correcta() ? kTodoCorrecto : kConFallas);
}
} // namespace

int main(int argc, char *argv[])
{
    // The password asked for stays in memory while the aliases are tried: no dump may hold it.
    Plataforma::Actual().DesactivarVolcadosMemoria();
    QCoreApplication aplicacion(argc, argv);
    ROpcionesComprobar opciones;
    try {
        opciones = LeerOpciones(aplicacion.arguments().mid(1));
    } catch (const EArvelo &falla) {
        Escribir(stderr, (ParaTerminal(falla.Mensaje()) + QLatin1Char('\n')).toUtf8());
        return kSinLectura;
    }
    if (opciones.Ayuda)
        return Informar(TextoAyuda().toUtf8(), kTodoCorrecto);
    return Comprobar(opciones);
}
