#include "connection/ArchivoAlias.h"

#include <QSignalBlocker>
#include <algorithm>

#include "comun/EArvelo.h"
#include "comun/Texto.h"
#include "launcher/TComboAlias.h"
#include "launcher/TFrmArvelo.h"
#include "launcher/TextoEnLista.h"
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

// The keys the check reads, folded once for every alias.
const TNombreIni kDriverID(u"DriverID");
const TNombreIni kServer(u"Server");
const TNombreIni kDataBase(u"DataBase");
const TNombreIni kUserName(u"User_Name");
const TNombreIni kPassword(u"Password");

// Written into the field's own buffer: a table loaded again, as each drop-down of the alias box
// does, allocates nothing for it.
void Poner(QString &campo, const std::optional<QStringView> &valor)
{
    const QStringView recortado = valor ? Recortar(*valor) : QStringView();
    campo.resize(recortado.size());
    std::copy(recortado.begin(), recortado.end(), campo.data());
}

// The fields of one section, each key looked up once.
void LeerCampos(const TLectorIni::TSeccion &seccion, const QString &nombre, RAliasConn &alias)
{
    for (QString *campo : {&alias.DriverID, &alias.DataBase, &alias.User_Name, &alias.Password, &alias.Server})
        campo->resize(0);
    const std::optional<QStringView> driver = seccion.Valor(kDriverID);
    if (!driver)
        FallarAlias(nombre, QStringLiteral("del Driver"));
    Poner(alias.DriverID, driver);
    if (const std::optional<QStringView> servidor = seccion.Valor(kServer))
        Poner(alias.Server, servidor);
    else if (alias.DriverID == QLatin1String("MSSQL"))
        FallarAlias(nombre, QStringLiteral("del Servidor"));
    const std::optional<QStringView> base = seccion.Valor(kDataBase);
    if (!base)
        FallarAlias(nombre, QStringLiteral("de la base de datos"));
    Poner(alias.DataBase, base);
    Poner(alias.User_Name, seccion.Valor(kUserName));
    Poner(alias.Password, seccion.Valor(kPassword));
}

// The entries of the last load are written over in place; a failure leaves the table as far as
// this load got.
void LeerAliases(const TLectorIni &ini, const QStringList &secciones, std::vector<RAliasConn> &tabla)
{
    if (secciones.isEmpty())
        throw EArvelo(kSinAlias);
    tabla.reserve(static_cast<size_t>(secciones.size()));
    size_t i = 0;
    try {
        for (; i < static_cast<size_t>(secciones.size()); ++i) {
            if (i == tabla.size())
                tabla.emplace_back();
            LeerAlias(ini, qsizetype(i), secciones[qsizetype(i)], tabla[i]);
        }
    } catch (...) {
        tabla.resize(i + 1);
        throw;
    }
    tabla.resize(i);
}
} // namespace

void LeerAlias(const TLectorIni &ini, qsizetype seccion, const QString &nombre, RAliasConn &alias)
{
    alias.AliasName = Recortar(nombre);
    LeerCampos(ini.Seccion(seccion), nombre, alias);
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

QStringList LeerArchivoAlias(const QString &ruta, std::vector<RAliasConn> &tabla, TLectorIni &lector)
{
    ExigirArchivoAlias(ruta);
    lector.Releer(ruta);
    const QStringList secciones = lector.Secciones();
    try {
        LeerAliases(lector, secciones, tabla);
    } catch (const std::exception &error) {
        throw EArvelo(MensajeCargaAlias(TextoError(error)));
    }
    return secciones;
}

void TFrmArvelo::CargarAlias()
{
    const QStringList nombres = LeerArchivoAlias(RutaArchivoAlias(), fArAliasConn, fLectorAlias);
    // Replacing the entries must neither change the typed text nor look like the user picking one.
    const QSignalBlocker bloqueo(CbxAlias);
    const QString texto = CbxAlias->currentText();
    CbxAlias->clear();
    CbxAlias->addItems(nombres);
    MostrarTextoEnLista(CbxAlias, texto);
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
