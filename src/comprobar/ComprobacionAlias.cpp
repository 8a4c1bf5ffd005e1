/*
 * Collects the faults of an alias file as data. ComprobarArchivoAlias builds one entry per
 * section, and each entry passes through two readings whose EArvelo exceptions become texts in its
 * Fallas. ProbarConexiones runs after it, on the same result, and fills Conexion only where Fallas
 * stayed empty. A file that is missing or cannot be read throws to the caller.
 */
#include "comprobar/ComprobacionAlias.h"

#include <QElapsedTimer>
#include <algorithm>

#include "comun/EArvelo.h"
#include "connection/ArchivoAlias.h"
#include "connection/ConexionAlias.h"
#include "connection/ParametrosDriver.h"
#include "connection/SDatabase.h"
#include "settings/TLectorIni.h"
#include "settings/TextoArchivo.h"

namespace {
// The faults of the connection step's reading: the parameter lines, then their driver.
void ComprobarParametros(const TLectorIni &ini, RAliasComprobado &alias)
{
    // This local database only carries the parameter lines, so that DriverID is looked up through
    // Parametro.
    SDatabase lectura;
    lectura.Params = ParametrosAlias(ini, alias.Seccion, QString(), QString(), QString());
    ExigirDriverQt(lectura.Parametro(QStringLiteral("DriverID")));
}

RAliasComprobado ComprobarAlias(const TLectorIni &ini, qsizetype indice, const QString &seccion)
{
    // Conexion starts as nullopt, which means untested and differs from a test that failed.
    RAliasComprobado alias{seccion, {}, {}, std::nullopt};
    try {
        LeerAlias(ini, indice, seccion, alias.Valores);
    } catch (const EArvelo &falla) {
        alias.Fallas << falla.Mensaje();
    }
    // A try block of its own lets this reading run even when the first one threw, so an alias ends
    // with zero, one or two texts.
    try {
        ComprobarParametros(ini, alias);
    } catch (const EArvelo &falla) {
        alias.Fallas << falla.Mensaje();
    }
    return alias;
}

RConexionProbada ProbarConexion(SDatabase &database, const QString &ruta, const QString &seccion,
                                const QString &usuario, const QString &password, const QString &nombreEjecutable)
{
    RConexionProbada conexion;
    QElapsedTimer reloj;
    reloj.start();
    try {
        conexion.Conectado = ProbarAlias(database, ruta, seccion, usuario, password, nombreEjecutable);
    } catch (const EArvelo &falla) {
        conexion.Error = falla.Mensaje();
    }
    // Read after the catch, so a refused connection is timed too; Conectado then keeps its initial
    // false.
    conexion.Milisegundos = reloj.elapsed();
    return conexion;
}
} // namespace

bool RComprobacion::Correcta() const
{
    // A file without sections has no alias for the loop below to reject, so its fault must be
    // looked at here.
    if (!Fallas.isEmpty())
        return false;
    for (const RAliasComprobado &alias : Alias)
        if (!alias.Correcto())
            return false;
    return true;
}

bool RComprobacion::HayAliasSinFallas() const
{
    return std::any_of(Alias.begin(), Alias.end(), [](const RAliasComprobado &alias) { return alias.Fallas.isEmpty(); });
}

RComprobacion ComprobarArchivoAlias(const QString &ruta)
{
    ExigirArchivoAlias(ruta);
    const std::optional<TLectorIni> ini = TLectorIni::LeerArchivo(ruta);
    if (!ini)
        throw EArvelo(
            QStringLiteral("No se puede leer el archivo de conexiones \"%1\": no es un archivo regular legible "
                           "de hasta %2 MiB.")
                .arg(ruta, QString::number(kTamanoMaximoArchivo / (1024 * 1024))));
    RComprobacion comprobacion{ruta, {}, {}};
    const QStringList secciones = ini->Secciones();
    if (secciones.isEmpty())
        comprobacion.Fallas << MensajeCargaAlias(kSinAlias);
    // The index and the name must come from the same listing: LeerAlias finds the section by
    // index, ParametrosAlias by name.
    for (qsizetype i = 0; i < secciones.size(); ++i)
        comprobacion.Alias.push_back(ComprobarAlias(*ini, i, secciones[i]));
    return comprobacion;
}

void ProbarConexiones(RComprobacion &comprobacion, SDatabase &database, const QString &usuario, const QString &password,
                      const QString &nombreEjecutable)
{
    for (RAliasComprobado &alias : comprobacion.Alias)
        if (alias.Fallas.isEmpty())
            alias.Conexion =
                ProbarConexion(database, comprobacion.Archivo, alias.Seccion, usuario, password, nombreEjecutable);
}
