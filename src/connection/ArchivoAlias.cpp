#include "connection/ArchivoAlias.h"

#include <QSignalBlocker>

#include "comun/EArvelo.h"
#include "comun/Texto.h"
#include "launcher/TComboAlias.h"
#include "launcher/TFrmArvelo.h"
#include "platform/Plataforma.h"
#include "settings/Instalacion.h"
#include "settings/TLectorIni.h"

namespace {
const QString kFinMensaje = QStringLiteral("Verifique su configuración.");

[[noreturn]] void FallarAlias(const QString &seccion, const QString &falta)
{
    throw EArvelo(QStringLiteral("El alias ") + Citar(seccion) + QStringLiteral(" no posee información ") + falta
                  + QLatin1Char('.'));
}

// The keys the check reads, folded once for every alias.
const TNombreIni kDriverID(u"DriverID");
const TNombreIni kServer(u"Server");
const TNombreIni kDataBase(u"DataBase");
const TNombreIni kUserName(u"User_Name");
const TNombreIni kPassword(u"Password");

QString Recortado(const std::optional<QStringView> &valor) { return valor ? Recortar(*valor).toString() : QString(); }

void LeerAlias(const TLectorIni::TSeccion &seccion, const QString &nombre, RAliasConn &alias)
{
    const std::optional<QStringView> driver = seccion.Valor(kDriverID);
    if (!driver)
        FallarAlias(nombre, QStringLiteral("del Driver"));
    alias.DriverID = Recortado(driver);
    if (const std::optional<QStringView> servidor = seccion.Valor(kServer))
        alias.Server = Recortado(servidor);
    else if (alias.DriverID == QLatin1String("MSSQL"))
        FallarAlias(nombre, QStringLiteral("del Servidor"));
    const std::optional<QStringView> base = seccion.Valor(kDataBase);
    if (!base)
        FallarAlias(nombre, QStringLiteral("de la base de datos"));
    alias.DataBase = Recortado(base);
    alias.User_Name = Recortado(seccion.Valor(kUserName));
    alias.Password = Recortado(seccion.Valor(kPassword));
}

void LeerAliases(const TLectorIni &ini, const QStringList &secciones, std::vector<RAliasConn> &tabla)
{
    if (secciones.isEmpty())
        throw EArvelo(QStringLiteral("No se hallaron alias de conexión."));
    tabla.clear();
    tabla.reserve(static_cast<size_t>(secciones.size()));
    for (qsizetype i = 0; i < secciones.size(); ++i) {
        RAliasConn &alias = tabla.emplace_back();
        alias.AliasName = Recortar(secciones[i]);
        LeerAlias(ini.Seccion(i), secciones[i], alias);
    }
}
} // namespace

QString RutaArchivoAlias() { return Instalacion().RaizVelkor + QStringLiteral("Version/Conexiones.ini"); }

QStringList LeerArchivoAlias(const QString &ruta, std::vector<RAliasConn> &tabla)
{
    if (!Plataforma::Actual().ExisteArchivo(ruta))
        throw EArvelo(QStringLiteral("Falta el archivo de conexiones. \n\r") + kFinMensaje);
    const TLectorIni ini = TLectorIni::DesdeArchivo(ruta);
    const QStringList secciones = ini.Secciones();
    try {
        LeerAliases(ini, secciones, tabla);
    } catch (const std::exception &error) {
        throw EArvelo(QStringLiteral("Error al cargar la información de conexiones.\n\r") + QString::fromUtf8(error.what())
                      + QStringLiteral("\n\r") + kFinMensaje);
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
