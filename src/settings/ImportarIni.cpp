#include "settings/ImportarIni.h"


#include "comun/EArvelo.h"
#include "comun/Texto.h"
#include "launcher/TFrmArvelo.h"
#include "platform/Plataforma.h"
#include "settings/NombreRespaldo.h"
#include "settings/TKXmlIniFile.h"
#include "settings/TLectorIni.h"
#include "settings/TextoArchivo.h"

namespace {
QByteArray LeerBytes(const QString &ruta)
{
    const std::optional<QByteArray> bytes = LeerArchivoLimitado(ruta);
    if (!bytes)
        throw EArvelo(QStringLiteral("No se puede abrir el archivo \"%1\".").arg(ruta));
    return *bytes;
}

// Lines end at CR LF, LF or CR; a break at the very end starts no further line. No regular
// expression: a UTF-16 file may hold a lone surrogate, and PCRE then matches nothing at all.
QString ConFinesCrLf(QString texto)
{
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lineas = texto.split(QLatin1Char('\n'));
    if (lineas.back().isEmpty())
        lineas.removeLast();
    QString resultado;
    for (const QString &linea : lineas)
        resultado += linea + QStringLiteral("\r\n");
    return resultado;
}

bool EsOpcionVentanaPropia(const QString &seccion, const QString &clave)
{
    return Recortar(seccion).toUpper() == QLatin1String("INIC") && Recortar(clave).toUpper() == QLatin1String("SAPP");
}

// Copies one value, the one a look-up of the key gives; true when it wrote one.
bool ImportarValor(const QString &seccion, const QString &clave, const QString &valor, TKXmlIniFile &ajustes)
{
    if (EsOpcionVentanaPropia(seccion, clave)) {
        ajustes.WriteBool(seccion, clave, TLectorIni::Booleano(valor, true));
        return true;
    }
    if (Recortar(valor).isEmpty())
        return false;
    ajustes.WriteString(seccion, clave, valor);
    return true;
}

bool ImportarValores(const TLectorIni &ini, TKXmlIniFile &ajustes)
{
    bool importado = false;
    const QStringList secciones = ini.Secciones();
    for (qsizetype i = 0; i < secciones.size(); ++i)
        for (const auto &[clave, valor] : ini.ClavesConValor(i))
            importado = ImportarValor(secciones[i], clave.toString(), valor.toString(), ajustes) || importado;
    return importado;
}

bool TieneCabecerasAntiguas(const QString &texto)
{
    return texto.contains(QLatin1String("[ALIA="), Qt::CaseInsensitive) || texto.contains(QLatin1String("[QMOD="), Qt::CaseInsensitive);
}

// The file's text with its old heads renamed; none when it has none.
std::optional<RTextoArchivo> ConCabecerasNuevas(const QString &ruta)
{
    RTextoArchivo leido = DecodificarTexto(LeerBytes(ruta));
    if (!TieneCabecerasAntiguas(leido.Texto))
        return std::nullopt;
    leido.Texto.replace(QLatin1String("[ALIA="), QLatin1String("[ALIA_"), Qt::CaseInsensitive);
    leido.Texto.replace(QLatin1String("[QMOD="), QLatin1String("[QMOD_"), Qt::CaseInsensitive);
    return leido;
}

// The whole new text goes to a temporary file beside the old one that replaces it only once every
// byte is on disk: a full disk leaves the old file whole.
void Reescribir(const QString &ruta, const RTextoArchivo &renombrado)
{
    // The file may lie where other users can write, and be swapped for a link since it was read.
    const QByteArray bytes = CodificarTexto(ConFinesCrLf(renombrado.Texto), renombrado.Codificacion);
    Plataforma::Actual().ReemplazarSinSeguirEnlaces(ruta, bytes);
}

// Whether the rewrite was made; the file stays as it was otherwise.
bool IntentarReescribir(const QString &ruta, const RTextoArchivo &renombrado)
{
    try {
        Reescribir(ruta, renombrado);
        return true;
    } catch (const EArvelo &) {
        return false;
    }
}
} // namespace

// A file without old heads is not written at all, so a read-only one on a managed share imports.
void RenombrarSecciones(const QString &ruta)
{
    if (!Plataforma::Actual().ExisteArchivo(ruta))
        return;
    if (const std::optional<RTextoArchivo> renombrado = ConCabecerasNuevas(ruta))
        Reescribir(ruta, *renombrado);
}

bool ImportarArchivoIni(const QString &ruta, TKXmlIniFile &ajustes)
{
    // A FIFO, a device or an oversized file in a place other users can write to counts as no file,
    // and so does another user's symbolic link there, which may name anyone's file. The user's own
    // link counts by its target; the rewrite and the backup replace and move the link, never it.
    if (Plataforma::Actual().EsEnlaceAjeno(ruta) || !EsArchivoLegible(ruta))
        return false;
    std::optional<RTextoArchivo> renombrado;
    try {
        renombrado = ConCabecerasNuevas(ruta);
    } catch (const EArvelo &) {
        // Unreadable after all: it gives nothing, and the next candidate place is tried.
        return false;
    }
    // One that cannot be rewritten (a read-only folder, a full disk) gives the renamed text's values.
    const bool reescrito = !renombrado || IntentarReescribir(ruta, *renombrado);
    const bool importado = ImportarValores(
        reescrito ? TLectorIni::DesdeArchivo(ruta) : TLectorIni::DesdeTexto(renombrado->Texto), ajustes);
    // The old file goes only once what it gave is on disk. After a save that fails (a full disk)
    // the values are in the settings alone: the file goes with the first save that works, the one
    // at closing included, and stays if none does, to be imported again at the next start.
    if (importado) {
        try {
            ajustes.UpdateFile();
        } catch (const EArvelo &) {
            ajustes.TrasGuardarse([ruta] { RespaldarArchivoIni(ruta); });
            throw;
        }
    }
    RespaldarArchivoIni(ruta);
    return importado;
}

void RespaldarArchivoIni(const QString &ruta)
{
    // The backup may hold passwords: it is the user's alone.
    const QString respaldo = NombreRespaldo(ruta, QStringLiteral("bck"));
    if (Plataforma::Actual().MoverArchivo(ruta, respaldo))
        Plataforma::Actual().ReservarAlDuenio(respaldo);
}

bool TFrmArvelo::ImportarIni(const QString &ruta) { return ImportarArchivoIni(ruta, *FIniConfig); }
