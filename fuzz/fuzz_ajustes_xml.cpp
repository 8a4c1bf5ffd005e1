// The settings file over any bytes: loaded, read through every section and key it holds, written
// to, saved and loaded again. The saved file must be XML and give back every value read before.
#include <fuzzer/FuzzedDataProvider.h>
#include <pugixml.hpp>
#include <vector>

#include "comun/EArvelo.h"
#include "comun/Fuzz.h"
#include "settings/TKXmlIniFile.h"

namespace {
// A value found by look-up, kept with its section and key so that the reloaded file can be asked
// for it again.
struct RValor
{
    QString Seccion;
    QString Clave;
    QString Texto;
};

// The section names that the file's elements carry, for the settings object looks sections up by name.
QStringList NombresSecciones(const QByteArray &xml)
{
    // The load result is ignored on purpose: pugixml keeps the part it parsed before an error, so
    // malformed input can still give names. Names may repeat, and the two fixed ones are tried
    // even when the file lacks them.
    pugi::xml_document documento;
    documento.load_buffer(xml.constData(), size_t(xml.size()));
    QStringList nombres{QStringLiteral("INIC"), QStringLiteral("MRUQMOD")};
    for (pugi::xml_node elemento : documento.document_element().children())
        if (elemento.type() == pugi::node_element)
            nombres.append(QString::fromUtf8(elemento.name()));
    return nombres;
}

bool Encontrada(const TKXmlIniFile &ajustes, const QString &seccion, const QString &clave)
{
    // A missing key returns whichever default it is given, so "a" and "b" differ; a stored value
    // comes back the same both times, even when it is itself "a" or "b".
    return ajustes.ReadString(seccion, clave, QStringLiteral("a")) == ajustes.ReadString(seccion, clave, QStringLiteral("b"));
}

void ComprobarLecturas(const TKXmlIniFile &ajustes, const QString &seccion, const QString &clave)
{
    const QString texto = ajustes.ReadString(seccion, clave, QString());
    // The two ReadBool calls differ only when the default decides the answer. That must happen for
    // an empty text and for no other: "" gives false and true, while any other text must give the
    // same answer twice.
    Exigir(texto.isEmpty() == (ajustes.ReadBool(seccion, clave, false) != ajustes.ReadBool(seccion, clave, true)),
           "solo un texto vacío da el booleano por defecto", texto);
    bool esEntero = false;
    const int entero = texto.toInt(&esEntero, 10);
    // toInt also refuses numbers outside the range of int, so "2147483648" must give the default
    // 7.
    Exigir(ajustes.ReadInteger(seccion, clave, 7) == (esEntero ? entero : 7),
           "un entero se lee como tal y otro texto da el valor por defecto", texto);
}

// Every value that a look-up by section and key finds.
std::vector<RValor> LeerTodo(const TKXmlIniFile &ajustes, const QStringList &secciones)
{
    std::vector<RValor> valores;
    for (const QString &seccion : secciones) {
        QStringList claves;
        ajustes.ReadSection(seccion, claves);
        Exigir(ajustes.SectionExists(seccion) == !claves.isEmpty(), "una sección existe cuando tiene claves", seccion);
        // A listed key that the look-up does not find is skipped, since there is no value to
        // require after the reload.
        for (const QString &clave : claves)
            if (Encontrada(ajustes, seccion, clave)) {
                ComprobarLecturas(ajustes, seccion, clave);
                valores.push_back({seccion, clave, ajustes.ReadString(seccion, clave, QString())});
            }
    }
    return valores;
}

// What a write keeps of a text: XML cannot carry the codes below 32 other than tab, LF and CR,
// nor U+FFFE and U+FFFF.
QString TextoGuardable(QString texto)
{
    // Works on single UTF-16 units and drops them without a substitute: "a", U+0001, "b" becomes
    // "ab".
    texto.removeIf([](QChar c) {
        const bool control = c.unicode() < 32 && c != u'\t' && c != u'\n' && c != u'\r';
        return control || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF;
    });
    return texto;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    PrepararProceso();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano)
{
    FuzzedDataProvider proveedor(datos, tamano);
    // The three strings are taken first, in this order, and what remains is the file. Changing the
    // order or the limits changes what existing corpus inputs mean.
    const QString seccion = QString::fromStdString(proveedor.ConsumeRandomLengthString(40));
    const QString clave = QString::fromStdString(proveedor.ConsumeRandomLengthString(40));
    const QString valor = QString::fromStdString(proveedor.ConsumeRandomLengthString(80));
    const std::string resto = proveedor.ConsumeRemainingBytesAsString();
    const QByteArray xml(resto.data(), qsizetype(resto.size()));
    const QString ruta = CarpetaVacia() + QStringLiteral("/Arvelo.xml");
    EscribirEntrada(ruta, xml);
    // The section about to be written is added because the input file may not name it.
    const QStringList secciones = NombresSecciones(xml) << seccion;

    std::vector<RValor> valores;
    {
        TKXmlIniFile ajustes(ruta);
        // Run only for its checks on the file as loaded. The values to compare later are gathered
        // after the write, which may replace one of them.
        LeerTodo(ajustes, secciones);
        ajustes.WriteString(seccion, clave, valor);
        Exigir(ajustes.ReadString(seccion, clave, QString()) == TextoGuardable(valor), "lo escrito se lee igual",
               seccion + QLatin1Char('/') + clave + QLatin1Char('=') + valor);
        valores = LeerTodo(ajustes, secciones);
        try {
            ajustes.UpdateFile();
        } catch (const EArvelo &error) {
            // The folder exists, so a refused save breaks a rule; Exigir aborts here and the code
            // below never reads a file that was not saved.
            Exigir(false, "se guarda en una carpeta que existe", error.Mensaje());
        }
    }

    const QByteArray guardado = LeerSalida(ruta);
    pugi::xml_document documento;
    // Here the parse status counts, unlike in NombresSecciones: whatever the input was, the saved
    // file must be well formed.
    Exigir(documento.load_buffer(guardado.constData(), size_t(guardado.size())).status == pugi::status_ok,
           "el archivo guardado es XML", QString::fromUtf8(guardado));
    TKXmlIniFile recargado(ruta);
    // Equality alone would miss a lost empty value, because a missing key also reads as the empty
    // default; Encontrada tells the two apart.
    for (const RValor &leido : valores)
        Exigir(recargado.ReadString(leido.Seccion, leido.Clave, QString()) == leido.Texto && Encontrada(recargado, leido.Seccion, leido.Clave),
               "el archivo guardado devuelve cada valor", leido.Seccion + QLatin1Char('/') + leido.Clave + QLatin1Char('=') + leido.Texto);
    return 0;
}
