#pragma once

#include <QString>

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
    int SegundosConexion = 15;
    bool VolcadosMemoria = false; // core dumps allowed; they would hold passwords in clear
};

// Reads the file; a missing file fails with a message naming the path, a missing default password
// or pass phrase with a message naming the file and the key.
RInstalacion LeerInstalacion(const QString &ruta);

// The path the launcher reads its installation settings from: ARVELO_INSTALACION, or else the
// installation's own.
QString RutaInstalacion();
QString RutaInstalacionPropia();

// The settings of this process, read on first use.
const RInstalacion &Instalacion();
