#pragma once

#include <QString>
#include <limits>

// The installation settings: one INI file, read once at start (ARVELO_INSTALACION, else
// arvelo/instalacion.ini in the configuration folder the build was set up for, /etc for /usr).
struct RInstalacion
{
    QString UsuarioDefecto;
    QString PasswordDefecto;
    qint16 EmpresaDefecto = 0;
    QString FraseCifrado;
    QString RaizVelkor;        // with a trailing "/"
    QString CarpetaCompartida; // with a trailing "/"
    QString DriverOdbcMssql;
    QString DriverOdbcOracle;
    int SegundosConexion = 15; // 0: no limit
    bool VolcadosMemoria = false; // core dumps allowed; they would hold passwords in clear
};

// The longest connection limit there is: the statement limit goes to the servers in milliseconds,
// a 32-bit integer, and the watch of a call gives it two seconds more. A longer one is this one.
constexpr int kSegundosConexionMaximos = std::numeric_limits<int>::max() / 1000 - 2;

// Reads the file; a missing file fails with a message naming the path, a missing default password
// or pass phrase, or seconds that are no whole number, with a message naming the file and the key.
RInstalacion LeerInstalacion(const QString &ruta);

// The path the launcher reads its installation settings from: ARVELO_INSTALACION, or else the
// installation's own.
QString RutaInstalacion();
QString RutaInstalacionPropia();

// The settings of this process, read on first use.
const RInstalacion &Instalacion();
