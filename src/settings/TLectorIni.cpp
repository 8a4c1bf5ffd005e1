/*
 * Parses INI text in one pass into two flat arrays, sections and keys, that refer to places in one
 * kept string instead of holding copies. The text comes from a file or from the caller, is split
 * into lines, and each line opens a section or adds a key to the section opened last, so the keys
 * of a section lie next to each other. A section is then found through a hash table of folded
 * names and a key by walking its section's range. The views and positions hold only while the kept
 * text stays unchanged, so a new reading must rebuild all of them before any look-up.
 */
#include "settings/TLectorIni.h"

#include "settings/TextoArchivo.h"

#include <algorithm>
#include <unordered_map>

namespace {
bool EsBlanco(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// CR and LF each end a line, alone or in any run: no name or value ever holds a CR, and the empty
// lines between them are skipped like any other.
bool EsFinDeLinea(QChar c) { return c == u'\r' || c == u'\n'; }

QStringView SinBlancos(QStringView texto)
{
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && EsBlanco(texto[inicio]))
        ++inicio;
    while (fin > inicio && EsBlanco(texto[fin - 1]))
        --fin;
    return texto.sliced(inicio, fin - inicio);
}

QStringView SinComillas(QStringView valor)
{
    // The length check matters for a value that is a single quote mark: it is its own first and
    // last character, and would otherwise be cut to a negative length. Mismatched marks stay, as
    // in "a'.
    if (valor.size() >= 2 && (valor.front() == u'"' || valor.front() == u'\'') && valor.back() == valor.front())
        return valor.sliced(1, valor.size() - 2);
    return valor;
}

// FNV-1a over the code points with their letter case folded, as a case-insensitive comparison
// folds them; plain ASCII, nearly every name, needs no table.
uint32_t HashPlegado(QStringView nombre)
{
    uint32_t hash = 2166136261u;
    for (qsizetype i = 0; i < nombre.size(); ++i) {
        char32_t c = nombre[i].unicode();
        if (c < 0x80) {
            if (c >= u'A' && c <= u'Z')
                c += u'a' - u'A';
        } else {
            // A surrogate pair is joined before folding and the second half is skipped. Names that
            // compare equal must hash equal, or a look-up would reject them on the hash alone.
            if (QChar::isHighSurrogate(c) && i + 1 < nombre.size() && nombre[i + 1].isLowSurrogate())
                c = QChar::surrogateToUcs4(static_cast<char16_t>(c), nombre[++i].unicode());
            c = QChar::toCaseFolded(c);
        }
        hash = (hash ^ c) * 16777619u;
    }
    return hash;
}

bool MismoNombre(QStringView nombre, uint32_t plegado, const TNombreIni &buscado)
{
    // The hash rules out nearly all other names cheaply; the comparison still decides, since
    // different names can share a hash.
    return plegado == buscado.Plegado && nombre.compare(buscado.Nombre, Qt::CaseInsensitive) == 0;
}
} // namespace

// Only a view of the name is kept, so the text passed in must outlive this object.
TNombreIni::TNombreIni(QStringView nombre) : Nombre(nombre), Plegado(HashPlegado(nombre)) {}

std::optional<QStringView> TLectorIni::TSeccion::Valor(const TNombreIni &clave) const
{
    // Walking from the front makes the first of repeated keys win. A section without keys has both
    // pointers equal and gives none.
    for (const REntrada *entrada = fPrimera; entrada != fFin; ++entrada)
        if (MismoNombre(QStringView(fTexto + entrada->Clave, entrada->LargoClave), entrada->Plegado, clave))
            return QStringView(fTexto + entrada->Valor, entrada->LargoValor);
    return std::nullopt;
}

TLectorIni TLectorIni::DesdeArchivo(const QString &ruta) { return LeerArchivo(ruta).value_or(TLectorIni()); }

std::optional<TLectorIni> TLectorIni::LeerArchivo(const QString &ruta)
{
    TLectorIni lector;
    if (!lector.Releer(ruta))
        return std::nullopt;
    return lector;
}

TLectorIni TLectorIni::DesdeTexto(const QString &texto)
{
    TLectorIni lector;
    lector.fTexto = texto;
    lector.Analizar();
    return lector;
}

bool TLectorIni::Releer(const QString &ruta)
{
    std::optional<QByteArray> bytes = LeerArchivoLimitado(ruta);
    const bool leido = bytes.has_value();
    // On failure the text is emptied but the parsing still runs, so that no section of the
    // previous reading survives. Truncating keeps the string's buffer for the next reading.
    if (leido)
        DecodificarTextoEn(*bytes, fTexto);
    else
        fTexto.truncate(0);
    bytes.reset(); // the bytes go before the text is read, so a large file is not held twice
    Analizar();
    return leido;
}

void TLectorIni::Analizar()
{
    fSecciones.clear();
    fEntradas.clear();
    // The table keeps its size and only its slots are freed; old slots would point at sections
    // that no longer exist.
    std::fill(fIndice.begin(), fIndice.end(), RCasilla{});
    const QStringView todo(fTexto);
    // Room for files with lines of 16 characters or more and sections of four keys or more, so a
    // large file is not copied over as it grows; reserved memory that is never used is never touched.
    fEntradas.reserve(static_cast<size_t>(todo.size() / 16));
    fSecciones.reserve(static_cast<size_t>(todo.size() / 64));
    for (qsizetype inicio = 0; inicio < todo.size();) {
        qsizetype fin = inicio;
        while (fin < todo.size() && !EsFinDeLinea(todo[fin]))
            ++fin;
        LeerLinea(SinBlancos(todo.sliced(inicio, fin - inicio)));
        // Skips just one line-end character. With CR LF the next round starts at the LF, finds an
        // empty line and drops it.
        inicio = fin + 1;
    }
}

void TLectorIni::LeerLinea(QStringView linea)
{
    if (linea.isEmpty() || linea.front() == u';')
        return;
    if (linea.front() == u'[') {
        // The last bracket closes the name, so "[a]b] x" opens "a]b" and the rest is ignored.
        // Without a closing bracket the whole remainder is the name.
        const qsizetype cierre = linea.lastIndexOf(u']');
        AbrirSeccion(SinBlancos(cierre > 0 ? linea.sliced(1, cierre - 1) : linea.sliced(1)));
        return;
    }
    // The first "=" separates, so "a=b=c" is key "a" with value "b=c".
    const qsizetype igual = linea.indexOf(u'=');
    // Keys before the first section belong to no section; a line without "=" is no key.
    if (fSecciones.empty() || igual < 0)
        return;
    QStringView valor = linea.sliced(igual + 1);
    if (const qsizetype nul = valor.indexOf(QChar(u'\0')); nul >= 0)
        valor.truncate(nul); // the profile functions hand back C strings
    const QStringView clave = SinBlancos(linea.first(igual));
    // Blanks go before the quotes, since the quotes must be at the ends to be recognised; blanks
    // inside them are kept.
    valor = SinComillas(SinBlancos(valor));
    fEntradas.push_back({Posicion(clave), static_cast<uint32_t>(clave.size()), Posicion(valor),
                         static_cast<uint32_t>(valor.size()), HashPlegado(clave)});
    // The section's range is half open, from Primera up to but not including Fin, and grows with
    // each key.
    fSecciones.back().Fin = static_cast<uint32_t>(fEntradas.size());
}

void TLectorIni::AbrirSeccion(QStringView nombre)
{
    const TNombreIni buscado(nombre);
    const auto indice = static_cast<uint32_t>(fSecciones.size());
    const auto primera = static_cast<uint32_t>(fEntradas.size());
    const std::optional<uint32_t> anterior = BuscarSeccion(buscado);
    // For sections A, B, a, the third gets Original 0 and is not indexed, so look-ups by name
    // reach only the first.
    fSecciones.push_back({nombre, buscado.Plegado, primera, primera, anterior.value_or(indice)});
    if (!anterior)
        Indexar(indice);
}

void TLectorIni::Indexar(uint32_t seccion)
{
    // The new section is already counted. With distinct names and an empty table, the first
    // section makes 16 slots; the eighth gives 2 * 9 = 18 > 16 and doubles them to 32.
    if (2 * (fSecciones.size() + 1) > fIndice.size()) {
        // Twice the room, the sections indexed so far placed again.
        std::vector<RCasilla> anterior(std::max<size_t>(16, 2 * fIndice.size()));
        // The swap comes before the loop because the nested calls place their sections in the new
        // table.
        anterior.swap(fIndice);
        for (const RCasilla &casilla : anterior)
            if (casilla.Seccion != 0)
                Indexar(casilla.Seccion - 1);
    }
    const size_t mascara = fIndice.size() - 1;
    const uint32_t plegado = fSecciones[seccion].Plegado;
    size_t i = plegado & mascara;
    // A table at most half full always has a free slot to end this loop. The mask wraps the probe:
    // in 16 slots, 15 is followed by 0.
    while (fIndice[i].Seccion != 0)
        i = (i + 1) & mascara;
    fIndice[i] = {seccion + 1, plegado};
}

std::optional<uint32_t> TLectorIni::BuscarSeccion(const TNombreIni &nombre) const
{
    // An empty table has no valid mask or slot to probe.
    if (fIndice.empty())
        return std::nullopt;
    const size_t mascara = fIndice.size() - 1;
    for (size_t i = nombre.Plegado & mascara; fIndice[i].Seccion != 0; i = (i + 1) & mascara)
        if (fIndice[i].Plegado == nombre.Plegado
            && fSecciones[fIndice[i].Seccion - 1].Nombre.compare(nombre.Nombre, Qt::CaseInsensitive) == 0)
            return fIndice[i].Seccion - 1;
    return std::nullopt;
}

QStringView TLectorIni::Vista(uint32_t inicio, uint32_t largo) const { return QStringView(fTexto).sliced(inicio, largo); }

// The view must lie inside fTexto, as the result is a distance between pointers.
uint32_t TLectorIni::Posicion(QStringView vista) const { return static_cast<uint32_t>(vista.data() - fTexto.constData()); }

QStringList TLectorIni::Secciones() const
{
    QStringList nombres;
    nombres.reserve(static_cast<qsizetype>(fSecciones.size()));
    // Repeated names are listed too, which keeps these positions equal to the indices Seccion and
    // ClavesConValor take.
    for (const RSeccion &seccion : fSecciones)
        nombres.append(seccion.Nombre.toString());
    return nombres;
}

TLectorIni::TSeccion TLectorIni::Seccion(qsizetype i) const
{
    // The index must be that of a listed section; it is not checked here.
    const RSeccion &original = fSecciones[fSecciones[static_cast<size_t>(i)].Original];
    TSeccion seccion;
    seccion.fTexto = fTexto.constData();
    seccion.fPrimera = fEntradas.data() + original.Primera;
    seccion.fFin = fEntradas.data() + original.Fin;
    return seccion;
}

QStringList TLectorIni::Claves(const QString &seccion) const
{
    QStringList claves;
    if (const std::optional<uint32_t> indice = BuscarSeccion(TNombreIni(seccion)))
        for (uint32_t i = fSecciones[*indice].Primera; i < fSecciones[*indice].Fin; ++i)
            claves.append(Vista(fEntradas[i].Clave, fEntradas[i].LargoClave).toString());
    return claves;
}

std::vector<std::pair<QStringView, QStringView>> TLectorIni::ClavesConValor(qsizetype i) const
{
    const RSeccion &seccion = fSecciones[fSecciones[static_cast<size_t>(i)].Original];
    std::vector<std::pair<QStringView, QStringView>> claves;
    claves.reserve(seccion.Fin - seccion.Primera);
    // The first entry of each name, by the hash of its folded name.
    std::unordered_multimap<uint32_t, uint32_t> primeras;
    for (uint32_t e = seccion.Primera; e < seccion.Fin; ++e) {
        const QStringView nombre = Vista(fEntradas[e].Clave, fEntradas[e].LargoClave);
        uint32_t primera = e;
        const auto [desde, hasta] = primeras.equal_range(fEntradas[e].Plegado);
        // Several names may share a hash, so each candidate is compared. For a=1, B=2, A=3 the
        // result is a=1, B=2, A=1: the third key finds the first and takes its value.
        for (auto candidata = desde; candidata != hasta && primera == e; ++candidata) {
            const REntrada &otra = fEntradas[candidata->second];
            if (Vista(otra.Clave, otra.LargoClave).compare(nombre, Qt::CaseInsensitive) == 0)
                primera = candidata->second;
        }
        if (primera == e)
            primeras.emplace(fEntradas[e].Plegado, e);
        claves.emplace_back(nombre, Vista(fEntradas[primera].Valor, fEntradas[primera].LargoValor));
    }
    return claves;
}

std::optional<QStringView> TLectorIni::Valor(const QString &seccion, const QString &clave) const
{
    const std::optional<uint32_t> indice = BuscarSeccion(TNombreIni(seccion));
    return indice ? Seccion(*indice).Valor(TNombreIni(clave)) : std::nullopt;
}

bool TLectorIni::ExisteClave(const QString &seccion, const QString &clave) const
{
    return Valor(seccion, clave).has_value();
}

QString TLectorIni::LeerTexto(const QString &seccion, const QString &clave, const QString &porDefecto) const
{
    const std::optional<QStringView> valor = Valor(seccion, clave);
    return valor ? valor->toString() : porDefecto;
}

std::optional<int> TLectorIni::Entero(const QString &texto)
{
    bool correcto = false;
    // "0x1F" gives 31; "0x" alone, "12 ab" and numbers beyond int give none.
    const int valor = texto.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? texto.mid(2).toInt(&correcto, 16)
                                                                                  : texto.toInt(&correcto, 10);
    return correcto ? std::optional<int>(valor) : std::nullopt;
}

int TLectorIni::LeerEntero(const QString &seccion, const QString &clave, int porDefecto) const
{
    // A missing key reads as empty text, which is no number, so missing, empty and malformed
    // values all end in the default.
    return Entero(LeerTexto(seccion, clave, QString())).value_or(porDefecto);
}

bool TLectorIni::LeerBooleano(const QString &seccion, const QString &clave, bool porDefecto) const
{
    return Booleano(LeerTexto(seccion, clave, QString()), porDefecto);
}

bool TLectorIni::Booleano(const QString &texto, bool porDefecto)
{
    const std::optional<int> valor = Entero(texto);
    return valor ? *valor != 0 : porDefecto;
}
