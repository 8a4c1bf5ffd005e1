#include "settings/TKXmlIniFile.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <cctype>
#include <charconv>
#include <cstring>
#include <string_view>

#include "comun/EArvelo.h"
#include "platform/Plataforma.h"
#include "settings/NombreRespaldo.h"
#include "settings/TextoArchivo.h"

namespace {
// Line ends in text are read as they stand: pugixml writes a CR unescaped, so a value holding one
// comes back after a save only when the reading does not turn it into LF.
// A key's text is kept as the element's own value, not as a node below it: half the nodes to make,
// walk and write. A write still adds its text as a node.
constexpr unsigned int kOpcionesLectura =
    (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;
constexpr unsigned int kOpcionesEscritura = pugi::format_indent | pugi::format_no_declaration;
constexpr const char *kAtributoNombre = "Name";
constexpr int kBusquedasSinIndice = 32;

bool EsInicioAscii(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c == U'_'; }

bool EsParteAscii(char32_t c) { return EsInicioAscii(c) || (c >= U'0' && c <= U'9') || c == U'-' || c == U'.'; }

// Whether a strict XML reader takes the character in a name, first or later. Beyond ASCII, Qt's
// reader is asked: it holds the character tables of XML 1.0 that every reader accepts (newer
// editions allow more, which older readers refuse). ":" is left out, since a reader aware of
// namespaces gives it a meaning.
bool AceptaEnNombre(char32_t c, bool primero)
{
    if (c < 0x80)
        return primero ? EsInicioAscii(c) : EsParteAscii(c);
    static std::unordered_map<char32_t, bool> respuestas[2];
    auto [respuesta, nueva] = respuestas[primero].try_emplace(c, false);
    if (nueva) {
        const QString caracter = QString::fromUcs4(&c, 1);
        QXmlStreamReader lector(QStringLiteral("<%1%2/>").arg(primero ? QString() : QStringLiteral("a"), caracter));
        while (!lector.atEnd())
            lector.readNext();
        respuesta->second = !lector.hasError();
    }
    return respuesta->second;
}

bool EsInicioNombre(char32_t c) { return AceptaEnNombre(c, true); }

bool EsParteNombre(char32_t c) { return AceptaEnNombre(c, false); }

// Earlier files kept only ASCII and Latin-1 letters in names and escaped every other character;
// their sections are still found under those names.
bool EsInicioNombreLatino(char32_t c) { return EsInicioAscii(c) || (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7); }

bool EsParteNombreLatino(char32_t c) { return EsInicioNombreLatino(c) || EsParteAscii(c); }

struct RReglaNombre
{
    bool (*Inicio)(char32_t);
    bool (*Parte)(char32_t);
};
constexpr RReglaNombre kReglaXml{EsInicioNombre, EsParteNombre};
constexpr RReglaNombre kReglaLatina{EsInicioNombreLatino, EsParteNombreLatino};

// One code point from position i, a surrogate pair read as one; i moves past it.
char32_t SiguienteCodigo(const QString &texto, qsizetype &i)
{
    const QChar c = texto[i++];
    if (c.isHighSurrogate() && i < texto.size() && texto[i].isLowSurrogate())
        return QChar::surrogateToUcs4(c, texto[i++]);
    return c.unicode();
}

// "_xHHHH_": the code in upper-case hexadecimal, eight digits beyond the first plane.
void AnadirEscape(QByteArray &destino, char32_t c)
{
    char cifras[8];
    const char *fin = std::to_chars(cifras, cifras + sizeof cifras, static_cast<uint32_t>(c), 16).ptr;
    const qsizetype largo = fin - cifras;
    destino += "_x";
    destino.append((c > 0xFFFF ? 8 : 4) - largo, '0');
    for (const char *cifra = cifras; cifra != fin; ++cifra)
        destino += static_cast<char>(std::toupper(static_cast<unsigned char>(*cifra)));
    destino += '_';
}

void AnadirUtf8(QByteArray &destino, char32_t c)
{
    if (c < 0x80) {
        destino += static_cast<char>(c);
    } else if (c < 0x800) {
        destino += static_cast<char>(0xC0 | (c >> 6));
        destino += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        destino += static_cast<char>(0xE0 | (c >> 12));
        destino += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        destino += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        destino += static_cast<char>(0xF0 | (c >> 18));
        destino += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        destino += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        destino += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char32_t SinBlancos(char32_t c) { return c == U' ' || c == U'\\' ? U'_' : c; }

bool EsCifraEscape(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); }

// Whether the element name of the character at i, not the first, starts with "_".
bool EmpiezaConGuion(const QString &nombre, qsizetype i, RReglaNombre regla)
{
    const char32_t c = SinBlancos(SiguienteCodigo(nombre, i));
    return c == U'_' || !regla.Parte(c);
}

// Whether "_x", these digits and "_" is what a character gives there, in four digits within the
// first plane and in eight beyond it: "_" itself, where it would read as an escape, or a code that
// the earlier files' rule escapes in that place. That rule escapes all the present one does and
// more, and a section is also looked up under its names. Any other such text no character gives,
// and a name holding it keeps its element.
bool EsEscapeEscrito(QStringView cifras, bool primero)
{
    bool valido = false;
    const uint codigo = cifras.toUInt(&valido, 16);
    if (!valido || codigo > 0x10FFFF || (cifras.size() == 8) != (codigo > 0xFFFF))
        return false;
    if (codigo == U'_')
        return true;
    const char32_t c = SinBlancos(codigo);
    return !(primero ? kReglaLatina.Inicio(c) : kReglaLatina.Parte(c));
}

// Whether a "_" at i would begin, with what the following characters are written as, the escape of
// a character; or the whole name "_x_", the empty name's.
bool PareceEscape(const QString &nombre, qsizetype i, RReglaNombre regla)
{
    if (i + 1 >= nombre.size() || nombre[i + 1] != u'x')
        return false;
    if (i == 0 && nombre.size() == 3 && SinBlancos(nombre[2].unicode()) == U'_')
        return true;
    int cifras = 0;
    for (qsizetype j = i + 2; j < nombre.size() && cifras < 8 && EsCifraEscape(nombre[j]); ++j) {
        ++cifras;
        if ((cifras == 4 || cifras == 8) && j + 1 < nombre.size() && EmpiezaConGuion(nombre, j + 1, regla) &&
            EsEscapeEscrito(QStringView(nombre).mid(i + 2, cifras), i == 0))
            return true;
    }
    return false;
}

// The element name of a section or key: blanks and "\" become "_"; then every character that an
// XML name cannot hold becomes "_xHHHH_" (its code in hexadecimal), and so does a "_" that would
// read as the start of such an escape, so that two names never share an element. Any other name
// that is already an XML name stays as it is, whatever its letters, so files written by other tools
// in the plain layout are read alike. An empty name, which has no character to keep, becomes "_x_",
// which no other name gives.
QByteArray NombreElemento(const QString &nombre, RReglaNombre regla = kReglaXml)
{
    if (nombre.isEmpty())
        return QByteArrayLiteral("_x_");
    QByteArray elemento;
    elemento.reserve(nombre.size() + 8);
    for (qsizetype i = 0; i < nombre.size();) {
        const bool primero = i == 0;
        const qsizetype inicio = i;
        const char32_t c = SinBlancos(SiguienteCodigo(nombre, i));
        if ((primero ? regla.Inicio(c) : regla.Parte(c)) && !(c == U'_' && PareceEscape(nombre, inicio, regla)))
            AnadirUtf8(elemento, c);
        else
            AnadirEscape(elemento, c);
    }
    return elemento;
}

// XML 1.0 cannot carry the codes below 32 other than tab, line feed and carriage return, nor
// U+FFFE and U+FFFF, not even as character references; they are dropped so the file stays
// readable by any XML reader. (A lone surrogate is already U+FFFD in UTF-8.)
QByteArray TextoXml(const QString &texto)
{
    QString caracteres = texto;
    caracteres.removeIf([](QChar c) { return c.unicode() == 0xFFFE || c.unicode() == 0xFFFF; });
    QByteArray utf8 = caracteres.toUtf8();
    utf8.removeIf([](char c) { return static_cast<unsigned char>(c) < 32 && c != '\t' && c != '\n' && c != '\r'; });
    return utf8;
}

// The text as it was written: a U+FEFF at its start is part of it, not a byte-order mark to skip.
QString DesdeUtf8(std::string_view utf8)
{
    QStringDecoder decodificador(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decodificador(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

bool EsBlanco(const char *texto) { return std::strspn(texto, " \t\r\n") == std::strlen(texto); }

// Whether the element holds its text as its own value, as the load keeps a lone text.
bool TieneValorPropio(pugi::xml_node elemento) { return elemento.text().data() == elemento; }

// The library takes an empty text for no value at all.
void QuitarValorPropio(pugi::xml_node elemento)
{
    if (TieneValorPropio(elemento))
        elemento.text().set("");
}

// A lone run of blanks inside an element that gets a child would turn into mixed content; it
// carries no meaning, so it goes.
void QuitarBlancoSuelto(pugi::xml_node elemento)
{
    if (!elemento.first_child() && EsBlanco(elemento.value()))
        QuitarValorPropio(elemento);
}

// Whether the key's whole content is this text already: its own value as the load keeps it, or one
// text node as a write leaves it, which a write adds even for an empty value.
bool EsTextoUnico(pugi::xml_node elemento, const QByteArray &texto)
{
    const pugi::xml_node primero = elemento.first_child();
    if (!primero)
        return *elemento.value() != '\0' && texto == elemento.value();
    return *elemento.value() == '\0' && primero.type() == pugi::node_pcdata && !primero.next_sibling()
           && texto == primero.value();
}

// All the text of a key element, as a save writes it and the next load reads it back: its own
// value, then pieces split by a CDATA section or by a comment that the load skips.
std::string TextoUtf8Clave(pugi::xml_node elemento)
{
    std::string texto = elemento.value();
    for (pugi::xml_node hijo : elemento.children())
        if (hijo.type() == pugi::node_pcdata || hijo.type() == pugi::node_cdata)
            texto += hijo.value();
    return texto;
}

QString TextoClave(pugi::xml_node elemento)
{
    // As the load leaves nearly every key: its text, and nothing below it.
    if (!elemento.first_child())
        return DesdeUtf8(elemento.value());
    return DesdeUtf8(TextoUtf8Clave(elemento));
}

// Settings hold three levels: the root, its sections, their keys. An element inside a key is no
// setting, and a deeply nested file would make the save's output grow with the square of its depth.
// The library's own walk: a sibling walk from here makes several calls into it a node.
struct TBuscadorAnidado : pugi::xml_tree_walker
{
    bool Hallado = false;
    bool for_each(pugi::xml_node &nodo) override
    {
        // Below the root, sections lie at depth 0 and keys at 1: what a key holds lies at 2.
        Hallado = depth() >= 2 && nodo.type() == pugi::node_element;
        return !Hallado;
    }
};

bool TieneTresNiveles(const pugi::xml_document &documento)
{
    TBuscadorAnidado buscador;
    documento.document_element().traverse(buscador);
    return !buscador.Hallado;
}

// An element and its attributes, below the given parent.
pugi::xml_node CopiarElemento(pugi::xml_node origen, pugi::xml_node padre)
{
    pugi::xml_node copia = padre.append_child(origen.name());
    for (pugi::xml_attribute atributo : origen.attributes())
        copia.append_attribute(atributo.name()).set_value(atributo.value());
    return copia;
}

// The settings of a document with elements inside its keys, and nothing below them: the root, its
// sections and their keys, each with its attributes, each key with its text. Made anew: freeing a
// deeply nested element takes as deep a recursion in pugixml, freeing a whole document none.
void DejarTresNiveles(pugi::xml_document &documento)
{
    pugi::xml_document ajustes;
    const pugi::xml_node raiz = documento.document_element();
    pugi::xml_node nuevaRaiz = CopiarElemento(raiz, ajustes);
    for (pugi::xml_node seccion = raiz.first_child(); seccion; seccion = seccion.next_sibling()) {
        if (seccion.type() != pugi::node_element)
            continue;
        pugi::xml_node nuevaSeccion = CopiarElemento(seccion, nuevaRaiz);
        for (pugi::xml_node clave = seccion.first_child(); clave; clave = clave.next_sibling()) {
            if (clave.type() != pugi::node_element)
                continue;
            pugi::xml_node nuevaClave = CopiarElemento(clave, nuevaSeccion);
            if (const std::string texto = TextoUtf8Clave(clave); !texto.empty())
                nuevaClave.append_child(pugi::node_pcdata).set_value(texto.c_str());
        }
    }
    documento.reset(ajustes);
}

// XML allows the root element alone at the top: a second root, or a CDATA section beside it, would
// be written back as text no strict reader takes. What the load skips there, as comments, leaves
// no node.
bool TieneUnaRaiz(const pugi::xml_document &documento)
{
    const pugi::xml_node raiz = documento.first_child();
    return raiz.type() == pugi::node_element && !raiz.next_sibling();
}

// The file's text is not XML; running out of memory says nothing about the file.
bool EsTextoIlegible(pugi::xml_parse_status estado)
{
    return estado != pugi::status_ok && estado != pugi::status_out_of_memory;
}

// The encoding that a declaration at the very start of the text names; none when the text starts
// otherwise, as with a byte-order mark or in UTF-16 or UTF-32, which the library tells itself.
QByteArray CodificacionDeclarada(const QByteArray &texto)
{
    const qsizetype fin = texto.startsWith("<?xml") ? texto.indexOf("?>") : -1;
    if (fin < 0)
        return {};
    pugi::xml_document prologo;
    prologo.load_buffer(texto.constData(), static_cast<size_t>(fin + 2), pugi::parse_declaration, pugi::encoding_utf8);
    const pugi::xml_node declaracion = prologo.first_child();
    return declaracion.type() == pugi::node_declaration ? QByteArray(declaracion.attribute("encoding").value())
                                                        : QByteArray();
}

// Whether the library reads the text in the encoding named, or named by no declaration: it knows
// these names alone, and reads a text that names any other as UTF-8.
bool EsCodificacionPropia(const QByteArray &nombre)
{
    for (const char *propia : {"UTF-8", "UTF8", "ISO-8859-1", "latin1"})
        if (nombre.compare(propia, Qt::CaseInsensitive) == 0)
            return true;
    return nombre.isEmpty();
}

// The text in UTF-8; none when Qt knows no such encoding or the text is not of it.
std::optional<QByteArray> EnUtf8(const QByteArray &texto, const QByteArray &codificacion)
{
    QStringDecoder decodificador(codificacion.constData());
    if (!decodificador.isValid())
        return std::nullopt;
    const QString decodificado = decodificador.decode(texto);
    if (decodificador.hasError())
        return std::nullopt;
    return decodificado.toUtf8();
}

struct RCodificacion
{
    pugi::xml_encoding Lectura;
    bool Utf8Valido;
};

// How the library is to read the text, which is first converted to UTF-8 when it is not UTF-8 and
// its declaration names an encoding the library does not read; none when it cannot be. Bytes that
// are UTF-8 are read as the library always read them, whatever the declaration says: a tool that
// wrote UTF-8 under another declaration (as "utf-16") leaves a file that keeps its settings. The
// library reads text as UTF-8 without checking it, and its parse changes the text: the check is
// made before.
std::optional<RCodificacion> PrepararCodificacion(QByteArray &texto)
{
    const bool utf8Valido = QByteArrayView(texto).isValidUtf8();
    const QByteArray declarada = utf8Valido ? QByteArray() : CodificacionDeclarada(texto);
    if (EsCodificacionPropia(declarada))
        return RCodificacion{pugi::encoding_auto, utf8Valido};
    std::optional<QByteArray> utf8 = EnUtf8(texto, declarada);
    if (!utf8)
        return std::nullopt;
    texto = *std::move(utf8);
    return RCodificacion{pugi::encoding_utf8, true};
}

struct TEscritorBytes : pugi::xml_writer
{
    QByteArray Bytes;
    void write(const void *datos, size_t tamano) override
    {
        Bytes.append(static_cast<const char *>(datos), static_cast<qsizetype>(tamano));
    }
};
} // namespace

TKXmlIniFile::TKXmlIniFile(const QString &archivo) : FXMLFileName(archivo)
{
    // Only a regular file within the size limit is read: a FIFO there would block for good.
    bool cargado = Cargar(LeerArchivoLimitado(archivo));
    if (fArchivoIlegible) {
        // The load took its text apart: the file is read again and kept as it stands, so the first
        // save can tell it from a later launcher's save. One readable now is such a save.
        const std::optional<QByteArray> ahora = LeerArchivoLimitado(archivo);
        cargado = Cargar(ahora);
        if (fArchivoIlegible)
            fTextoIlegible = *ahora;
    }
    if (!cargado) {
        fCambiado = true;
        fTextoLeido.clear();
        FXMLDoc.reset();
        FXMLDoc.append_child(NombreElemento(QFileInfo(archivo).completeBaseName()).constData());
    }
}

TKXmlIniFile::~TKXmlIniFile()
{
    try {
        UpdateFile();
    } catch (...) {
        // Nothing can be shown from here, and nothing may leave a destructor; the choices were
        // written by the last save that worked.
    }
}

bool TKXmlIniFile::Cargar(std::optional<QByteArray> bytes)
{
    fArchivoIlegible = false;
    if (!bytes)
        return false;
    // Parsed where it was read: the document's names and texts point into it, so it is kept.
    fTextoLeido = *std::move(bytes);
    const std::optional<RCodificacion> codificacion = PrepararCodificacion(fTextoLeido);
    if (!codificacion) {
        fArchivoIlegible = true;
        return false;
    }
    const pugi::xml_parse_result leido = FXMLDoc.load_buffer_inplace(
        fTextoLeido.data(), static_cast<size_t>(fTextoLeido.size()), kOpcionesLectura, codificacion->Lectura);
    // Text that is not of its encoding is no XML, though the library takes it.
    const bool malCodificado = leido.encoding == pugi::encoding_utf8 && !codificacion->Utf8Valido;
    fArchivoIlegible = EsTextoIlegible(leido.status) || (leido && (malCodificado || !TieneUnaRaiz(FXMLDoc)));
    if (!leido || fArchivoIlegible)
        return false;
    // Elements inside keys are no settings: the settings stay, and the file as it was is copied
    // aside at the first save, with all it held.
    if (!TieneTresNiveles(FXMLDoc)) {
        DejarTresNiveles(FXMLDoc);
        fArchivoIlegible = true;
        fCambiado = true;
    }
    return true;
}

void TKXmlIniFile::IndexarSecciones() const
{
    fIndexado = true;
    for (pugi::xml_node seccion = FXMLDoc.document_element().first_child(); seccion; seccion = seccion.next_sibling())
        IndexarSeccion(seccion);
}

void TKXmlIniFile::IndexarSeccion(pugi::xml_node seccion) const
{
    if (fIndexado && seccion.type() == pugi::node_element)
        fSecciones.emplace(seccion.name(), seccion); // a later element of the same name stays hidden
}

pugi::xml_node TKXmlIniFile::BuscarSeccion(const QString &seccion) const
{
    const QByteArray nombre = NombreElemento(seccion);
    if (const pugi::xml_node encontrada = SeccionDeElemento(nombre))
        return encontrada;
    const QByteArray nombreLatino = NombreElemento(seccion, kReglaLatina);
    return nombreLatino == nombre ? pugi::xml_node() : SeccionDeElemento(nombreLatino);
}

pugi::xml_node TKXmlIniFile::SeccionDeElemento(const QByteArray &nombre) const
{
    // The first look-ups walk the root: a load and a save that look up a few sections do not pay
    // for an index of every section of a large file.
    if (!fIndexado && ++fBusquedasSinIndice > kBusquedasSinIndice)
        IndexarSecciones();
    if (!fIndexado)
        return FXMLDoc.document_element().child(nombre.constData());
    const auto encontrada = fSecciones.find(std::string_view(nombre.constData(), static_cast<size_t>(nombre.size())));
    return encontrada == fSecciones.end() ? pugi::xml_node() : encontrada->second;
}

pugi::xml_node TKXmlIniFile::BuscarClave(const QString &seccion, const QString &clave) const
{
    const pugi::xml_node elementoSeccion = BuscarSeccion(seccion);
    return elementoSeccion ? ClaveDeSeccion(elementoSeccion, TextoXml(clave)) : pugi::xml_node();
}

pugi::xml_node TKXmlIniFile::ClaveDeSeccion(pugi::xml_node seccion, const QByteArray &nombre) const
{
    RClavesSeccion &claves = fClaves[seccion.internal_object()];
    if (!claves.Indexada && ++claves.Busquedas > kBusquedasSinIndice) {
        claves.Indexada = true;
        for (pugi::xml_node elemento = seccion.first_child(); elemento; elemento = elemento.next_sibling())
            IndexarClave(seccion, elemento);
    }
    if (claves.Indexada) {
        const auto encontrada = claves.Claves.find(std::string_view(nombre.constData(), static_cast<size_t>(nombre.size())));
        return encontrada == claves.Claves.end() ? pugi::xml_node() : encontrada->second;
    }
    for (pugi::xml_node elemento : seccion.children()) {
        const pugi::xml_attribute atributo = elemento.attribute(kAtributoNombre);
        if (elemento.type() == pugi::node_element && atributo && nombre == atributo.value())
            return elemento;
    }
    return {};
}

void TKXmlIniFile::IndexarClave(pugi::xml_node seccion, pugi::xml_node clave) const
{
    const auto claves = fClaves.find(seccion.internal_object());
    const pugi::xml_attribute atributo = clave.attribute(kAtributoNombre);
    if (claves != fClaves.end() && claves->second.Indexada && clave.type() == pugi::node_element && atributo)
        claves->second.Claves.emplace(atributo.value(), clave); // a later key of the same name stays hidden
}

pugi::xml_node TKXmlIniFile::ObtenerClave(const QString &seccion, const QString &clave)
{
    if (const pugi::xml_node existente = BuscarClave(seccion, clave))
        return existente;
    pugi::xml_node elementoSeccion = BuscarSeccion(seccion);
    if (!elementoSeccion) {
        pugi::xml_node raiz = FXMLDoc.document_element();
        QuitarBlancoSuelto(raiz);
        elementoSeccion = raiz.append_child(NombreElemento(seccion).constData());
        IndexarSeccion(elementoSeccion);
    }
    QuitarBlancoSuelto(elementoSeccion);
    fCambiado = true;
    pugi::xml_node elementoClave = elementoSeccion.append_child(NombreElemento(clave).constData());
    elementoClave.append_attribute(kAtributoNombre).set_value(TextoXml(clave).constData());
    IndexarClave(elementoSeccion, elementoClave);
    return elementoClave;
}

void TKXmlIniFile::Escribir(const QString &seccion, const QString &clave, const QString &valor)
{
    // The value becomes the key's whole content: text left beside it would join it at the next load.
    pugi::xml_node elemento = ObtenerClave(seccion, clave);
    const QByteArray texto = TextoXml(valor);
    if (!EsTextoUnico(elemento, texto)) {
        // An empty key as the file holds it has no text node, which the write adds: the text is
        // the same, and the save still compares instead of writing.
        const bool mismoTexto = texto.isEmpty() && !elemento.first_child() && *elemento.value() == '\0';
        elemento.remove_children();
        // A node below the key, as every write leaves it, so that an empty text is still saved as
        // one: the value the load kept goes.
        QuitarValorPropio(elemento);
        elemento.append_child(pugi::node_pcdata).set_value(texto.constData());
        fCambiado = fCambiado || !mismoTexto;
    }
    if (FUpdateFileOnWrite)
        UpdateFile();
}

QString TKXmlIniFile::ReadString(const QString &seccion, const QString &clave, const QString &porDefecto) const
{
    const pugi::xml_node elemento = BuscarClave(seccion, clave);
    return elemento ? TextoClave(elemento) : porDefecto;
}

void TKXmlIniFile::WriteString(const QString &seccion, const QString &clave, const QString &valor)
{
    Escribir(seccion, clave, valor);
}

int TKXmlIniFile::ReadInteger(const QString &seccion, const QString &clave, int porDefecto) const
{
    bool correcto = false;
    const int valor = ReadString(seccion, clave, QString()).toInt(&correcto, 10);
    return correcto ? valor : porDefecto;
}

void TKXmlIniFile::WriteInteger(const QString &seccion, const QString &clave, int valor)
{
    Escribir(seccion, clave, QString::number(valor));
}

bool TKXmlIniFile::ReadBool(const QString &seccion, const QString &clave, bool porDefecto) const
{
    const QString texto = ReadString(seccion, clave, QString());
    return texto.isEmpty() ? porDefecto : texto.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

void TKXmlIniFile::WriteBool(const QString &seccion, const QString &clave, bool valor)
{
    Escribir(seccion, clave, valor ? QStringLiteral("True") : QStringLiteral("False"));
}

void TKXmlIniFile::ReadSection(const QString &seccion, QStringList &claves) const
{
    claves.clear();
    for (pugi::xml_node elemento : BuscarSeccion(seccion).children())
        if (const pugi::xml_attribute atributo = elemento.attribute(kAtributoNombre);
            elemento.type() == pugi::node_element && atributo)
            claves.append(DesdeUtf8(atributo.value()));
}

bool TKXmlIniFile::SectionExists(const QString &seccion) const
{
    for (pugi::xml_node elemento : BuscarSeccion(seccion).children())
        if (elemento.type() == pugi::node_element && elemento.attribute(kAtributoNombre))
            return true;
    return false;
}

bool TKXmlIniFile::EsSeccionFinal(const QString &seccion, const QList<std::pair<QString, QString>> &claves) const
{
    const pugi::xml_node elemento = BuscarSeccion(seccion);
    if (!elemento || elemento != FXMLDoc.document_element().last_child() || NombreElemento(seccion) != elemento.name())
        return false;
    pugi::xml_node clave = elemento.first_child();
    for (const auto &[nombre, valor] : claves) {
        const pugi::xml_attribute atributo = clave.first_attribute();
        if (clave.type() != pugi::node_element || NombreElemento(nombre) != clave.name() ||
            qstrcmp(atributo.name(), kAtributoNombre) != 0 || atributo.next_attribute() ||
            TextoXml(nombre) != atributo.value() || !EsTextoUnico(clave, TextoXml(valor)))
            return false;
        clave = clave.next_sibling();
    }
    return !clave;
}

void TKXmlIniFile::EraseSection(const QString &seccion)
{
    const pugi::xml_node elemento = BuscarSeccion(seccion);
    if (!elemento)
        return;
    const std::string nombre = elemento.name();
    fSecciones.erase(nombre);
    fClaves.erase(elemento.internal_object());
    FXMLDoc.document_element().remove_child(elemento);
    fCambiado = true;
    // A later element of the same name, from a file edited by hand, now answers for the section.
    if (const pugi::xml_node siguiente = FXMLDoc.document_element().child(nombre.c_str()))
        IndexarSeccion(siguiente);
}

void TKXmlIniFile::UpdateFile()
{
    TEscritorBytes escritor;
    // Sized from the last save, or the text read, so the output is not copied as it grows.
    const qsizetype previsto = fTamanoGuardado != 0 ? fTamanoGuardado : fTextoLeido.size();
    escritor.Bytes.reserve(previsto + previsto / 8 + 4096);
    FXMLDoc.save(escritor, "  ", kOpcionesEscritura, pugi::encoding_utf8);
    if (fArchivoIlegible)
        ApartarIlegible();
    // An unchanged document may still differ from the file, which another program may have written
    // since; the same bytes need no write and, above all, no flush to disk.
    Plataforma &plataforma = Plataforma::Actual();
    if (fCambiado || !plataforma.ArchivoContiene(FXMLFileName, escritor.Bytes))
        plataforma.EscribirArchivoAtomico(FXMLFileName, escritor.Bytes);
    fTamanoGuardado = escritor.Bytes.size();
    fCambiado = false;
    if (fTrasGuardarse)
        std::exchange(fTrasGuardarse, {})();
}

void TKXmlIniFile::ApartarIlegible()
{
    // Anything else there now is a later launcher's save, which this save replaces as any other.
    if (LeerArchivoLimitado(FXMLFileName) == fTextoIlegible)
        CopiarIlegible();
    fArchivoIlegible = false;
    fTextoIlegible.clear();
}

void TKXmlIniFile::CopiarIlegible()
{
    // A copy, not a move: the file stays at its path until the save replaces it whole, so a save
    // that fails leaves it there. Never over an earlier copy, as another launcher's of the same
    // second: a taken name gives the next.
    for (int otro = 0;; ++otro) {
        const QString apartado = NombreRespaldo(
            FXMLFileName, otro == 0 ? QStringLiteral("ilegible") : QStringLiteral("%1.ilegible").arg(otro));
        const Plataforma::RCreacion copia = Plataforma::Actual().CrearArchivoNuevo(apartado, fTextoIlegible);
        switch (copia.Estado) {
        case Plataforma::TCreacion::Hecho:
            return;
        case Plataforma::TCreacion::NombreOcupado:
            continue;
        case Plataforma::TCreacion::Fallido:
            throw EArvelo(QStringLiteral("No se puede apartar el archivo de configuración ilegible \"%1\". %2")
                              .arg(FXMLFileName, copia.Motivo));
        }
    }
}
