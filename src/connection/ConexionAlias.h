#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/Plataforma.h"

class SDatabase;
class SQuery;
class TLectorIni;
struct RInstalacion;

// The session query on the connection: the rows of OP_SESIO of one user, letter case aside.
std::unique_ptr<SQuery> CrearQryOpSesio(SDatabase &database);

// The connection's parameter lines for an alias of the file; the driver identifier goes in
// capitals. Fails with "Error al leer el alias" when a needed key is missing or reads "error".
QStringList ParametrosAlias(const TLectorIni &archivo, const QString &alias, const QString &usuario,
                            const QString &password, const QString &nombreEjecutable);

// The addresses a session may record, best first: those of interfaces that are up and not
// loopback, in the system's interface order, then the loopback ones. An address of a down
// interface is left out; an address on two interfaces counts once, where it first stands.
QStringList OrdenarDirecciones(const std::vector<Plataforma::RDireccionInterfaz> &interfaces);

// The machine's IPv4 addresses in the order above.
QStringList DireccionesIPLocales();

// Tests the alias's connection (prueba) or records the user's session in OP_SESIO. Database
// failures give false; the alias errors and any other failure are thrown. Leaves both closed.
bool ConectarAlias(SDatabase &database, SQuery &qryOpSesio, const QString &rutaArchivoAlias, const QString &alias,
                   const QString &usuario, const QString &password, bool prueba, const QString &nombreEjecutable);

// The installation's ODBC driver names and connection time limit, for a connection of the launcher.
void AplicarInstalacion(SDatabase &database, const RInstalacion &instalacion);

// The test mode of ConectarAlias with the driver's refusal passed on: connects and closes again,
// nothing read or written. Fails with EBaseDatos carrying the driver's text, and with the alias
// errors above. Leaves the connection closed and its parameter lines dropped.
bool ProbarAlias(SDatabase &database, const QString &rutaArchivoAlias, const QString &alias, const QString &usuario,
                 const QString &password, const QString &nombreEjecutable);
