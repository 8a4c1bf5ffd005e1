#include "connection/ParametrosDriver.h"

#include <QStringList>
#include <QUrl>
#include <limits>

#include "comun/EArvelo.h"
#include "platform/Plataforma.h"
#include "settings/CarpetaConfig.h"

namespace {
bool NecesitaLlaves(const QString &valor)
{
    static const QString kEspeciales = QStringLiteral(";{}=");
    if (valor.isEmpty())
        return false;
    if (valor.front().isSpace() || valor.back().isSpace())
        return true;
    for (const QChar caracter : kEspeciales)
        if (valor.contains(caracter))
            return true;
    return false;
}

QString EntreLlaves(QString valor)
{
    return QLatin1Char('{') + valor.replace(QLatin1Char('}'), QStringLiteral("}}")) + QLatin1Char('}');
}

QString ClaveOdbc(const QString &clave, const QString &valor) { return clave + QLatin1Char('=') + ValorOdbc(valor); }

bool SoloDigitos(const QString &texto)
{
    if (texto.isEmpty())
        return false;
    for (const QChar caracter : texto)
        if (caracter < QLatin1Char('0') || caracter > QLatin1Char('9'))
            return false;
    return true;
}

// The connection text of an ODBC alias. The driver manager sets the query limit on every
// statement of the connection, also on those Qt makes by itself; drivers pass over its key.
// QODBC takes a text that holds ".dsn" anywhere, in any letter case, for the name of a file DSN
// and puts "FILEDSN=" before it: opening the text with ";" leaves that key empty, so the driver
// manager reads no file and goes on to the DRIVER key.
QString TextoOdbc(QStringList claves, int segundos)
{
    if (segundos > 0)
        claves << QStringLiteral("DMStmtAttr={SQL_ATTR_QUERY_TIMEOUT=%1}").arg(segundos);
    const QString texto = claves.join(QLatin1Char(';'));
    return texto.contains(QLatin1String(".dsn"), Qt::CaseInsensitive) ? QLatin1Char(';') + texto : texto;
}

// The driver's own login limit comes after the desk's, which cuts the login at its seconds:
// FreeTDS, left to choose its protocol version, passes its limit for a server that took the
// connection and says nothing, and then waits for good, whatever happens to the connection.
constexpr int kSegundosLoginTrasLimiteEscritorio = 2;

// QODBC appends user and password to the connection text as they are, so they go in quoted.
void CredencialesOdbc(QSqlDatabase &conexion, const RDatosDriver &datos)
{
    conexion.setUserName(ValorOdbc(datos.Usuario));
    conexion.setPassword(ValorOdbc(datos.Password));
    if (datos.SegundosConexion > 0)
        conexion.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1")
                                       .arg(datos.SegundosConexion + kSegundosLoginTrasLimiteEscritorio));
}
} // namespace

RServidor SepararServidor(const QString &servidor)
{
    // An IPv6 address goes between brackets to carry a port: "[::1]:5432".
    if (servidor.startsWith(QLatin1Char('['))) {
        const qsizetype cierre = servidor.indexOf(QLatin1Char(']'));
        const QString resto = servidor.mid(cierre + 1);
        if (cierre > 1 && resto.isEmpty())
            return {servidor.mid(1, cierre - 1), std::nullopt};
        if (cierre > 1 && resto.startsWith(QLatin1Char(':')) && SoloDigitos(resto.mid(1)))
            return {servidor.mid(1, cierre - 1), resto.mid(1).toInt()};
        return {servidor, std::nullopt};
    }
    const qsizetype dosPuntos = servidor.lastIndexOf(QLatin1Char(':'));
    const QString puerto = servidor.mid(dosPuntos + 1);
    // More than one ":" without brackets is an IPv6 address, taken whole.
    if (dosPuntos < 0 || servidor.indexOf(QLatin1Char(':')) != dosPuntos || !SoloDigitos(puerto))
        return {servidor, std::nullopt};
    return {servidor.left(dosPuntos), puerto.toInt()};
}

QString DriverQt(const QString &driverId)
{
    if (driverId == QLatin1String("PG"))
        return QStringLiteral("QPSQL");
    if (driverId == QLatin1String("MSSQL") || driverId == QLatin1String("ORA") || driverId == QLatin1String("ORACLE"))
        return QStringLiteral("QODBC");
    if (driverId == QLatin1String("SQLITE"))
        return QStringLiteral("QSQLITE");
    return {};
}

QString ExigirDriverQt(const QString &driverId)
{
    const QString driverQt = DriverQt(driverId);
    if (driverQt.isEmpty())
        throw EBaseDatos(QStringLiteral("No hay un controlador de base de datos para \"%1\".").arg(driverId));
    return driverQt;
}

QString ValorOdbc(const QString &valor) { return NecesitaLlaves(valor) ? EntreLlaves(valor) : valor; }

QString ValorOpcionPostgres(const QString &valor)
{
    QString escapado = valor;
    escapado.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + escapado + QLatin1Char('\'');
}

void ConfigurarPostgres(QSqlDatabase &conexion, const RDatosDriver &datos)
{
    const RServidor servidor = SepararServidor(datos.Servidor);
    conexion.setHostName(servidor.Host);
    if (servidor.Puerto)
        conexion.setPort(*servidor.Puerto);
    conexion.setDatabaseName(datos.BaseDatos);
    conexion.setUserName(datos.Usuario);
    conexion.setPassword(datos.Password);
    // QPSQL turns every ";" of the options into a blank, so the quoted name cannot end the option.
    QStringList opciones{QStringLiteral("application_name=") + ValorOpcionPostgres(datos.Aplicacion)};
    if (datos.SegundosConexion > 0) {
        const int milisegundos = datos.SegundosConexion * 1000;
        const QString limites = QStringLiteral("-c statement_timeout=%1 -c lock_timeout=%1").arg(milisegundos);
        opciones << QStringLiteral("connect_timeout=%1").arg(datos.SegundosConexion)
                 << QStringLiteral("options=") + ValorOpcionPostgres(limites);
    }
    conexion.setConnectOptions(opciones.join(QLatin1Char(';')));
}

namespace {
// Whether libpq would look the host up by name: not a socket folder ("/..." or "@..."), nor a list.
bool EsNombreDeServidor(const QString &host)
{
    return !host.isEmpty() && !host.startsWith(QLatin1Char('/')) && !host.startsWith(QLatin1Char('@')) &&
           !host.contains(QLatin1Char(',')) && !Plataforma::Actual().EsDireccionNumerica(host);
}
} // namespace

void ResolverServidorPostgres(QSqlDatabase &conexion, int segundos)
{
    const QString nombre = conexion.hostName();
    if (segundos <= 0 || !EsNombreDeServidor(nombre))
        return;
    const Plataforma::RResolucion resolucion = Plataforma::Actual().DireccionesDeNombre(nombre, segundos * 1000);
    switch (resolucion.Estado) {
    case Plataforma::TResolucion::Vencida:
        throw EBaseDatos(QStringLiteral("No se pudo resolver el nombre del servidor \"%1\" en %2 segundos.")
                             .arg(nombre)
                             .arg(segundos));
    case Plataforma::TResolucion::Fallida:
        // libpq would only ask again, with no limit of its own.
        throw EBaseDatos(QStringLiteral("No se pudo resolver el nombre del servidor \"%1\".").arg(nombre));
    case Plataforma::TResolucion::Inexistente:
        return; // libpq says so at once, in its own words
    case Plataforma::TResolucion::Hallada:
        break;
    }
    if (resolucion.Direcciones.isEmpty())
        return;
    // One host entry for each address, each with the name, as libpq tries a name's addresses.
    conexion.setHostName(QStringList(resolucion.Direcciones.size(), nombre).join(QLatin1Char(',')));
    conexion.setConnectOptions(conexion.connectOptions() + QStringLiteral(";hostaddr=") +
                               resolucion.Direcciones.join(QLatin1Char(',')));
}

void ConfigurarOdbcMssql(QSqlDatabase &conexion, const RDatosDriver &datos, const QString &driverOdbc)
{
    const RServidor servidor = SepararServidor(datos.Servidor);
    QStringList texto{QStringLiteral("DRIVER=") + EntreLlaves(driverOdbc), ClaveOdbc(QStringLiteral("SERVER"), servidor.Host)};
    if (servidor.Puerto)
        texto << QStringLiteral("PORT=%1").arg(*servidor.Puerto);
    texto << ClaveOdbc(QStringLiteral("DATABASE"), datos.BaseDatos) << ClaveOdbc(QStringLiteral("APP"), datos.Aplicacion);
    conexion.setDatabaseName(TextoOdbc(texto, datos.SegundosConexion));
    CredencialesOdbc(conexion, datos);
}

void ConfigurarOdbcOracle(QSqlDatabase &conexion, const RDatosDriver &datos, const QString &driverOdbc)
{
    const QStringList texto{QStringLiteral("DRIVER=") + EntreLlaves(driverOdbc),
                            ClaveOdbc(QStringLiteral("DBQ"), datos.BaseDatos)};
    conexion.setDatabaseName(TextoOdbc(texto, datos.SegundosConexion));
    CredencialesOdbc(conexion, datos);
}

namespace {
// The system reads a leading "//" as "/"; a file URI would take the name after it for a host.
QString ConUnaBarraInicial(QString ruta)
{
    while (ruta.startsWith(QLatin1String("//")))
        ruta.remove(0, 1);
    return ruta;
}
} // namespace

void ConfigurarSqlite(QSqlDatabase &conexion, const RDatosDriver &datos)
{
    if (datos.BaseDatos.isEmpty())
        throw EBaseDatos(QStringLiteral("El alias no indica el archivo de la base de datos."));
    // A run moves the working folder to the module's: a relative file is the one beside the start folder.
    const QString ruta = ConUnaBarraInicial(DesdeCarpetaInicio(datos.BaseDatos));
    // No limit is the longest wait on a lock there is: a wait of 0 would give up at the first one.
    const int milisegundos =
        datos.SegundosConexion > 0 ? datos.SegundosConexion * 1000 : std::numeric_limits<int>::max();
    conexion.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(milisegundos));
    conexion.setDatabaseName(QUrl::fromLocalFile(ruta).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
}
