#include "connection/ArchivoAlias.h"

#include <QSignalBlocker>

#include "comun/EArvelo.h"
#include "comun/Texto.h"
#include "launcher/TComboAlias.h"
#include "launcher/TFrmArvelo.h"
#include "platform/Plataforma.h"
#include "settings/Instalacion.h"
#include "settings/TLectorIni.h"

const QString kSinAlias = QStringLiteral("No se hallaron alias de conexión.");

namespace {
const QString kFinMensaje = QStringLiteral("Verifique su configuración.");

[[noreturn]] void FallarAlias(const QString &seccion, const QString &falta)
{
    throw EArvelo(QStringLiteral("El alias ") + Citar(seccion) + QStringLiteral(" no posee información ") + falta
                  + QLatin1Char('.'));
}

QString Valor(const TLectorIni &ini, const QString &seccion, const QString &clave)
{
    return Recortar(ini.LeerTexto(seccion, clave, QString()));
}

void LeerAliases(const TLectorIni &ini, const QStringList &secciones, std::vector<RAliasConn> &tabla)
{
    if (secciones.isEmpty())
        throw EArvelo(kSinAlias);
    tabla.clear();
    tabla.reserve(static_cast<size_t>(secciones.size()));
    for (const QString &seccion : secciones)
        LeerAlias(ini, seccion, tabla.emplace_back());
}
} // namespace

void LeerAlias(const TLectorIni &ini, const QString &seccion, RAliasConn &alias)
{
    alias.AliasName = Recortar(seccion);
    if (!ini.ExisteClave(seccion, QStringLiteral("DriverID")))
        FallarAlias(seccion, QStringLiteral("del Driver"));
    alias.DriverID = Valor(ini, seccion, QStringLiteral("DriverID"));
    if (ini.ExisteClave(seccion, QStringLiteral("Server")))
        alias.Server = Valor(ini, seccion, QStringLiteral("Server"));
    else if (alias.DriverID == QLatin1String("MSSQL"))
        FallarAlias(seccion, QStringLiteral("del Servidor"));
    if (!ini.ExisteClave(seccion, QStringLiteral("DataBase")))
        FallarAlias(seccion, QStringLiteral("de la base de datos"));
    alias.DataBase = Valor(ini, seccion, QStringLiteral("DataBase"));
    alias.User_Name = Valor(ini, seccion, QStringLiteral("User_Name"));
    alias.Password = Valor(ini, seccion, QStringLiteral("Password"));
}

void ExigirArchivoAlias(const QString &ruta)
{
    if (!Plataforma::Actual().ExisteArchivo(ruta))
        throw EArvelo(QStringLiteral("Falta el archivo de conexiones. \n\r") + kFinMensaje);
}

QString MensajeCargaAlias(const QString &falla)
{
    return QStringLiteral("Error al cargar la información de conexiones.\n\r") + falla + QStringLiteral("\n\r") + kFinMensaje;
}

QString RutaArchivoAlias() { return Instalacion().RaizVelkor + QStringLiteral("Version/Conexiones.ini"); }

QStringList LeerArchivoAlias(const QString &ruta, std::vector<RAliasConn> &tabla)
{
    ExigirArchivoAlias(ruta);
    const TLectorIni ini = TLectorIni::DesdeArchivo(ruta);
    const QStringList secciones = ini.Secciones();
    try {
        LeerAliases(ini, secciones, tabla);
    } catch (const std::exception &error) {
        throw EArvelo(MensajeCargaAlias(QString::fromUtf8(error.what())));
    }
    return secciones;
}

void TFrmArvelo::CargarAlias()
{
    const QStringList nombres = LeerArchivoAlias(RutaArchivoAlias(), fArAliasConn);
    // Replacing the entries must neither change the typed text nor look like the user picking one.
    const QSignalBlocker bloqueo(CbxAlias);
    const QString texto = CbxAlias->currentText();
    CbxAlias->clear();
    CbxAlias->addItems(nombres);
    CbxAlias->setEditText(texto);
}

void TFrmArvelo::CbxAliasDropDown(QObject *) { CargarAlias(); }

void TFrmArvelo::btnEditAliasClick(QObject *)
{
    const QString ruta = RutaArchivoAlias();
    if (Plataforma::Actual().ExisteArchivo(ruta))
        Plataforma::Actual().AbrirConEscritorio(ruta);
    // Also without the file: the reload then fails with the missing-file message, shown once.
    CargarAlias();
}
