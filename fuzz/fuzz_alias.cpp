// The alias file check over any INI text: it either fills the table or fails with the message
// the user sees; a complete load gives one trimmed alias per section, named as the file lists it.
// A file that loads, with an MSSQL alias added whose "Server" line has no "=", fails on that alias.
#include "comun/EArvelo.h"
#include "comun/Fuzz.h"
#include "comun/Texto.h"
#include "connection/ArchivoAlias.h"
#include "settings/TLectorIni.h"
#include "settings/TextoArchivo.h"

namespace {
const QString kMarcoInicio = QStringLiteral("Error al cargar la información de conexiones.\n\r");
const QString kMarcoFin = QStringLiteral("\n\rVerifique su configuración.");
const QString kAliasSinServidor = QStringLiteral("ZzSinServidor");

bool EsBlanco(QChar c) { return c == u' ' || c == u'\t'; }

// The message of a load of the bytes; empty when the table was filled.
QString CargarBytes(const QByteArray &bytes, QStringList &secciones, std::vector<RAliasConn> &tabla, TLectorIni &lector)
{
    const QString ruta = CarpetaVacia() + QStringLiteral("/Conexiones.ini");
    EscribirEntrada(ruta, bytes);
    try {
        secciones = LeerArchivoAlias(ruta, tabla, lector);
        return {};
    } catch (const EArvelo &error) {
        Exigir(error.Mensaje().startsWith(kMarcoInicio), "un fallo lleva el marco del mensaje", error.Mensaje());
        Exigir(error.Mensaje().endsWith(kMarcoFin), "un fallo termina con el consejo", error.Mensaje());
        return error.Mensaje();
    }
}

void ComprobarTabla(const QStringList &secciones, const std::vector<RAliasConn> &tabla)
{
    Exigir(tabla.size() == size_t(secciones.size()), "una carga completa da un alias por sección");
    for (size_t i = 0; i < tabla.size(); ++i) {
        const QString &nombre = secciones[qsizetype(i)];
        Exigir(nombre.isEmpty() || (!EsBlanco(nombre.front()) && !EsBlanco(nombre.back())),
               "un nombre de alias va sin blancos ni tabuladores a los lados", nombre);
        Exigir(tabla[i].AliasName == Recortar(nombre), "el alias lleva el nombre listado, recortado", nombre);
        const RAliasConn &alias = tabla[i];
        for (const QString &valor : {alias.DriverID, alias.DataBase, alias.User_Name, alias.Password, alias.Server})
            Exigir(Recortar(valor) == valor && !valor.contains(QChar(u'\0')),
                   "los valores de un alias van recortados y terminan en el primer NUL", valor);
    }
}

// The same file, in its own encoding, with one more alias at its end.
QByteArray ConAliasSinServidor(const QByteArray &bytes)
{
    const RTextoArchivo leido = DecodificarTexto(bytes);
    return CodificarTexto(leido.Texto + QStringLiteral("\r\n[") + kAliasSinServidor
                              + QStringLiteral("]\r\nDriverID=MSSQL\r\nServer\r\nDataBase=d\r\n"),
                          leido.Codificacion);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    PrepararProceso();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano)
{
    const QByteArray bytes = Bytes(datos, tamano);
    QStringList secciones;
    std::vector<RAliasConn> tabla;
    TLectorIni lector; // both loads read into it, as the window's loads do
    if (!CargarBytes(bytes, secciones, tabla, lector).isEmpty())
        return 0;
    ComprobarTabla(secciones, tabla);
    if (secciones.contains(kAliasSinServidor, Qt::CaseInsensitive))
        return 0;
    Exigir(CargarBytes(ConAliasSinServidor(bytes), secciones, tabla, lector)
               == kMarcoInicio + QStringLiteral("El alias '") + kAliasSinServidor
                      + QStringLiteral("' no posee información del Servidor.") + kMarcoFin,
           "un alias MSSQL cuya línea Server no tiene \"=\" no tiene servidor");
    return 0;
}
