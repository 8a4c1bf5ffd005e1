#include "settings/Instalacion.h"

#include <algorithm>

#include "comun/EArvelo.h"
#include "platform/Plataforma.h"
#include "settings/CarpetaConfig.h"
#include "settings/TLectorIni.h"
#include "settings/TextoArchivo.h"

namespace {
const QString kSeccion = QStringLiteral("Instalacion");

QString LeerObligatorio(const TLectorIni &ini, const QString &ruta, const QString &clave)
{
    if (!ini.ExisteClave(kSeccion, clave) || ini.LeerTexto(kSeccion, clave, QString()).isEmpty())
        throw EArvelo(QStringLiteral("Falta el valor \"%1\" en la sección [%2] del archivo de instalación \"%3\".")
                          .arg(clave, kSeccion, ruta));
    return ini.LeerTexto(kSeccion, clave, QString());
}
// A whole number of seconds, 0 for no limit; a missing value is 15 and one longer than the servers
// take is the longest. A negative or misspelt value ("4s") would silently lift every limit or give
// another, so it names itself.
int LeerSegundosConexion(const TLectorIni &ini, const QString &ruta)
{
    const QString clave = QStringLiteral("SegundosConexion");
    const QString texto = ini.LeerTexto(kSeccion, clave, QString());
    if (texto.isEmpty())
        return 15;
    const bool soloCifras = std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!soloCifras)
        throw EArvelo(QStringLiteral("El valor \"%1\" de la sección [%2] del archivo de instalación \"%3\" no es un "
                                     "número entero de segundos (0: sin límite).")
                          .arg(clave, kSeccion, ruta));
    bool cabe = false;
    const qlonglong segundos = texto.toLongLong(&cabe, 10);
    return cabe ? static_cast<int>(std::min<qlonglong>(segundos, kSegundosConexionMaximos)) : kSegundosConexionMaximos;
}
} // namespace

RInstalacion LeerInstalacion(const QString &ruta)
{
    // A missing file would otherwise read as empty and be reported as its first required key.
    if (!Plataforma::Actual().ExisteArchivo(ruta))
        throw EArvelo(QStringLiteral("Falta el archivo de instalación \"%1\".").arg(ruta));
    // Nor would one that cannot be read: a FIFO, a file past the size limit, one without read permission.
    const std::optional<TLectorIni> leido = TLectorIni::LeerArchivo(ruta);
    if (!leido)
        throw EArvelo(QStringLiteral("No se puede leer el archivo de instalación \"%1\": no es un archivo regular "
                                     "legible de hasta %2 MiB.")
                          .arg(ruta, QString::number(kTamanoMaximoArchivo / (1024 * 1024))));
    const TLectorIni &ini = *leido;
    RInstalacion instalacion;
    instalacion.UsuarioDefecto = ini.LeerTexto(kSeccion, QStringLiteral("UsuarioDefecto"), QStringLiteral("VEL_DESA"));
    instalacion.PasswordDefecto = LeerObligatorio(ini, ruta, QStringLiteral("PasswordDefecto"));
    instalacion.EmpresaDefecto = static_cast<qint16>(ini.LeerEntero(kSeccion, QStringLiteral("EmpresaDefecto"), 9));
    instalacion.FraseCifrado = LeerObligatorio(ini, ruta, QStringLiteral("FraseCifrado"));
    instalacion.RaizVelkor =
        ConBarraFinal(DesdeCarpetaInicio(ini.LeerTexto(kSeccion, QStringLiteral("RaizVelkor"), QStringLiteral("/opt/velkor"))));
    instalacion.CarpetaCompartida =
        ConBarraFinal(ini.LeerTexto(kSeccion, QStringLiteral("CarpetaCompartida"), QStringLiteral("/mnt/k/Arvelo/")));
    instalacion.DriverOdbcMssql = ini.LeerTexto(kSeccion, QStringLiteral("DriverOdbcMssql"), QStringLiteral("FreeTDS"));
    instalacion.DriverOdbcOracle =
        ini.LeerTexto(kSeccion, QStringLiteral("DriverOdbcOracle"), QStringLiteral("Oracle ODBC Driver"));
    instalacion.SegundosConexion = LeerSegundosConexion(ini, ruta);
    instalacion.VolcadosMemoria = ini.LeerEntero(kSeccion, QStringLiteral("VolcadosMemoria"), 0) != 0;
    return instalacion;
}

QString RutaInstalacion()
{
    const QString indicada = Plataforma::Actual().VariableEntorno(QStringLiteral("ARVELO_INSTALACION"));
    // A variable holding only blanks counts as unset; any other value is returned untrimmed.
    return indicada.trimmed().isEmpty() ? RutaInstalacionPropia() : indicada;
}

QString RutaInstalacionPropia() { return QStringLiteral(ARVELO_RUTA_INSTALACION); }

const RInstalacion &Instalacion()
{
    // If the read throws, the static stays uninitialised and the next call tries again.
    static const RInstalacion instalacion = LeerInstalacion(RutaInstalacion());
    return instalacion;
}
