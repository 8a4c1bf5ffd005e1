/*
 * Connects to the database an alias describes, either to test it or to record the user's session
 * in OP_SESIO. ProbarAlias and ConectarAlias both set a scope guard, load the alias's parameters
 * through DarParametros and then open; the guard drops the parameters and closes on every way out.
 * To record a session, the user's rows are fetched and the one for this machine's address is
 * renewed, or a new one is appended if there is none. The query from CrearQryOpSesio must have the
 * fields that the session code writes.
 */
#include "connection/ConexionAlias.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QUuid>

#include "comun/EArvelo.h"
#include "comun/Texto.h"
#include "connection/ReglasMapeo.h"
#include "connection/SDatabase.h"
#include "connection/SQuery.h"
#include "platform/Plataforma.h"
#include "settings/Instalacion.h"
#include "settings/TLectorIni.h"

namespace {
const QString kFaltante = QStringLiteral("error");
constexpr qint64 kSegundosSesion = 20 * 60;

// The session's end, twenty minutes later on the desk's clock: the columns hold wall times, and
// twenty minutes of real time across the clock going back would end the session before it began.
// A wall time that the clock going forward skips is no time at all: the end is then the real
// twenty minutes, which the clock shows just past the change.
QDateTime FinSesion(const QDateTime &ahora)
{
    // Labelling the wall time as UTC makes the addition blind to clock changes. If the clock goes
    // back from 03:00 to 02:00, a session begun at the first 02:50 ends at 03:10, not at 02:10. If
    // it jumps from 02:00 to 03:00, one begun at 01:50 would end at the missing 02:10, and the
    // fallback gives 03:10.
    const QDateTime pared = QDateTime(ahora.date(), ahora.time(), Qt::UTC).addSecs(kSegundosSesion);
    const QDateTime fin(pared.date(), pared.time());
    return fin.isValid() ? fin : ahora.addSecs(kSegundosSesion);
}

// Oracle names its server inside the data source; an embedded database file has none.
bool SinServidor(const QString &driverId)
{
    // The comparison is exact, so the identifier must already be in capitals, as ParametrosAlias
    // makes it.
    return driverId == QLatin1String("ORA") || driverId == QLatin1String("ORACLE") || driverId == QLatin1String("SQLITE");
}

void Preparar(SDatabase &database)
{
    // Rules and parameters of the previous alias must not carry over to the next. RegistrarSesion
    // assigns the mapping rules anew; a plain test runs without them.
    database.Close();
    database.ReglasMapeo.clear();
    database.Params.clear();
    database.OpcionesCarga = fiBlobs | fiDetails;
}

QString DireccionDelEquipo()
{
    const QStringList direcciones = DireccionesIPLocales();
    if (direcciones.isEmpty())
        throw EArvelo(QStringLiteral("No se pudo obtener la dirección IP de este equipo para registrar la sesión."));
    // The list comes with network addresses ahead of loopback ones, so a loopback address is
    // recorded only when there is no other.
    return direcciones.first();
}

// Renews the first row of this address; false when there is none.
bool RenovarSesion(SQuery &qryOpSesio, const QString &direccion)
{
    // The query has already narrowed the rows to one user, so address and user together pick the
    // session. Only the end time changes, and the search stops at the first match, leaving further
    // rows of the same address untouched.
    for (qryOpSesio.First(); !qryOpSesio.Eof(); qryOpSesio.Next()) {
        if (Recortar(qryOpSesio.FieldByName(QStringLiteral("SES_IPAD")).toString()) != direccion)
            continue;
        qryOpSesio.Edit();
        qryOpSesio.SetFieldByName(QStringLiteral("SES_FECX"), FinSesion(QDateTime::currentDateTime()));
        qryOpSesio.Post();
        return true;
    }
    return false;
}

bool InsertarSesion(SQuery &qryOpSesio, const QString &usuario, const QString &direccion)
{
    const QUuid guid = QUuid::createUuid();
    // Without a token no row is written, and the false reaches the caller of ConectarAlias as its
    // result.
    if (guid.isNull())
        return false;
    // One reading of the clock serves all three times, so the start and the end of the session are
    // measured from the same instant.
    const QDateTime ahora = QDateTime::currentDateTime();
    // Each name here must be among the fields that CrearQryOpSesio declares. The token without
    // braces is 36 characters long, the size given there to SES_TOKN.
    const std::pair<const char *, QVariant> valores[] = {
        {"ACT_USUA", usuario},
        {"ACT_HORA", ahora},
        {"ACT_ESTA", QStringLiteral("A")},
        {"SES_APLI", QStringLiteral("Velkor")},
        {"SES_TOKN", guid.toString(QUuid::WithoutBraces).toUpper()},
        {"SES_IPAD", direccion},
        {"SES_USUA", usuario},
        {"SES_FECH", ahora},
        {"SES_ESTA", QStringLiteral("A")},
        {"SES_FECX", FinSesion(ahora)},
        {"SES_TIPA", QStringLiteral("BASIC")},
    };
    qryOpSesio.Append();
    for (const auto &[campo, valor] : valores)
        qryOpSesio.SetFieldByName(QString::fromLatin1(campo), valor);
    qryOpSesio.Post();
    return true;
}

bool RegistrarSesion(SDatabase &database, SQuery &qryOpSesio, const QString &driverId, const QString &usuario)
{
    AsignarReglasMapeo(database, driverId, QString::fromLatin1(kBibliotecaReglasMapeo));
    // Obtained before the query opens, so a machine without an address fails before the session
    // rows are asked for.
    const QString direccion = DireccionDelEquipo();
    // Closed first so that opening it again fetches the rows of the user just set.
    qryOpSesio.Close();
    qryOpSesio.ParamByName(QStringLiteral("PST_SES_USUA"), usuario);
    qryOpSesio.Open();
    // The insertion runs only when no row was renewed, so one call never does both.
    return RenovarSesion(qryOpSesio, direccion) || InsertarSesion(qryOpSesio, usuario, direccion);
}

// Closes the connection and gives it the alias's parameter lines in place of what it held.
void DarParametros(SDatabase &database, const QString &rutaArchivoAlias, const QString &alias, const QString &usuario,
                   const QString &password, const QString &nombreEjecutable)
{
    // Runs before the file is read: if the alias turns out to be faulty, the connection is already
    // closed and holds no parameters of the alias before.
    Preparar(database);
    database.Params =
        ParametrosAlias(TLectorIni::DesdeArchivo(rutaArchivoAlias), alias, usuario, password, nombreEjecutable);
}

bool ProbarConexion(SDatabase &database)
{
    database.Open();
    return database.Connected();
}
} // namespace

std::unique_ptr<SQuery> CrearQryOpSesio(SDatabase &database)
{
    auto query = std::make_unique<SQuery>(&database);
    query->SQL = {QStringLiteral("SELECT *"), QStringLiteral("FROM OP_SESIO"),
                  QStringLiteral("WHERE UPPER (SES_USUA) = UPPER (:PST_SES_USUA)")};
    query->TablaActualizar = QStringLiteral("OP_SESIO");
    // Starts with an empty text; RegistrarSesion sets the real user before each opening.
    query->ParamByName(QStringLiteral("PST_SES_USUA"), QString());
    // The fourth value is true for every field. The key fields are SES_APLI, SES_TOKN, SES_IPAD
    // and SES_USUA, and the last flag is set just for the two one-character states. Date fields
    // give 0 as their size.
    const auto campo = [](const char *nombre, QMetaType::Type tipo, int tamano, bool clave, bool fijo = false) {
        return RCampoPersistente{QString::fromLatin1(nombre), tipo, tamano, true, clave, fijo};
    };
    query->Campos = {
        campo("ACT_USUA", QMetaType::QString, 10, false),      campo("ACT_HORA", QMetaType::QDateTime, 0, false),
        campo("ACT_ESTA", QMetaType::QString, 1, false, true), campo("SES_APLI", QMetaType::QString, 20, true),
        campo("SES_TOKN", QMetaType::QString, 36, true),       campo("SES_IPAD", QMetaType::QString, 50, true),
        campo("SES_USUA", QMetaType::QString, 10, true),       campo("SES_FECH", QMetaType::QDateTime, 0, false),
        campo("SES_ESTA", QMetaType::QString, 1, false, true), campo("SES_FECX", QMetaType::QDateTime, 0, false),
        campo("SES_TIPA", QMetaType::QString, 20, false),
    };
    return query;
}

QStringList ParametrosAlias(const TLectorIni &archivo, const QString &alias, const QString &usuario,
                            const QString &password, const QString &nombreEjecutable)
{
    // The text as read is kept apart from its capitals because the missing mark is the lower-case
    // "error": once turned into "ERROR" it would no longer match the check below.
    const QString driverLeido = archivo.LeerTexto(alias, QStringLiteral("DriverID"), kFaltante);
    const QString driverId = driverLeido.toUpper();
    // For a driver without a server the key is not read and the value stays empty, which differs
    // from the missing mark, so such an alias passes the check without a Server key.
    const QString servidor =
        SinServidor(driverId) ? QString() : archivo.LeerTexto(alias, QStringLiteral("Server"), kFaltante);
    const QString baseDatos = archivo.LeerTexto(alias, QStringLiteral("Database"), kFaltante);
    if (driverLeido == kFaltante || servidor == kFaltante || baseDatos == kFaltante)
        throw EArvelo(QStringLiteral("Error al leer el alias \"%1\"").arg(alias));
    // Gives six "name=value" lines, or five for a driver without a server, where the Server line
    // is left out altogether rather than written empty.
    QStringList lineas{QStringLiteral("DriverID=") + driverId};
    if (!SinServidor(driverId))
        lineas << QStringLiteral("Server=") + servidor;
    lineas << QStringLiteral("Database=") + baseDatos << QStringLiteral("User_Name=") + usuario
           << QStringLiteral("Password=") + password << QStringLiteral("ApplicationName=") + nombreEjecutable;
    return lineas;
}

QStringList OrdenarDirecciones(const std::vector<Plataforma::RDireccionInterfaz> &interfaces)
{
    // The loopback test comes first, so Activa decides only for the other addresses. The input
    // order is kept within each list.
    QStringList red, bucle;
    for (const Plataforma::RDireccionInterfaz &interfaz : interfaces) {
        if (interfaz.Bucle || interfaz.Direccion.startsWith(QLatin1String("127.")))
            bucle << interfaz.Direccion;
        else if (interfaz.Activa)
            red << interfaz.Direccion;
    }
    // Duplicates go after joining, and the first occurrence stays: network addresses A, B, A and
    // loopback L give A, B, L. An empty input gives an empty list, which DireccionDelEquipo turns
    // into an error.
    QStringList direcciones = red + bucle;
    direcciones.removeDuplicates();
    return direcciones;
}

QStringList DireccionesIPLocales() { return OrdenarDirecciones(Plataforma::Actual().DireccionesInterfaces()); }

void AplicarInstalacion(SDatabase &database, const RInstalacion &instalacion)
{
    // Preparar does not assign these three values, so they are not part of what it resets for each
    // alias.
    database.DriverOdbcMssql = instalacion.DriverOdbcMssql;
    database.DriverOdbcOracle = instalacion.DriverOdbcOracle;
    database.SegundosConexion = instalacion.SegundosConexion;
}

bool ProbarAlias(SDatabase &database, const QString &rutaArchivoAlias, const QString &alias, const QString &usuario,
                 const QString &password, const QString &nombreEjecutable)
{
    // Set before the alias is read, so the clean-up also runs when that step throws. Nothing is
    // caught here, so a driver's exception reaches the caller unchanged.
    const auto cerrar = qScopeGuard([&] {
        database.Params.clear();
        database.Close();
    });
    DarParametros(database, rutaArchivoAlias, alias, usuario, password, nombreEjecutable);
    return ProbarConexion(database);
}

bool ConectarAlias(SDatabase &database, SQuery &qryOpSesio, const QString &rutaArchivoAlias, const QString &alias,
                   const QString &usuario, const QString &password, bool prueba, const QString &nombreEjecutable)
{
    // The parameter lines go with the connection: the password they hold is kept no longer.
    const auto cerrar = qScopeGuard([&] {
        // The query is closed before the connection it works on.
        database.Params.clear();
        qryOpSesio.Close();
        database.Close();
    });
    // Stays outside the try block, so an alias error leaves as it was thrown instead of being
    // caught and wrapped below.
    DarParametros(database, rutaArchivoAlias, alias, usuario, password, nombreEjecutable);
    try {
        if (prueba)
            return ProbarConexion(database);
        // The driver is read back from the parameters just set, where it is already in capitals.
        return RegistrarSesion(database, qryOpSesio, database.Parametro(QStringLiteral("DriverID")), usuario);
    } catch (const EBaseDatos &) {
        // This handler must stand before the general one, which would otherwise turn a database
        // failure into an EArvelo.
        return false;
    } catch (const std::exception &error) {
        throw EArvelo(TextoError(error));
    }
}
