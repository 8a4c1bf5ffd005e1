#include "settings/TLectorIni.h"

#include "settings/TextoArchivo.h"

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

QString SinComillas(const QString &valor)
{
    if (valor.size() >= 2 && (valor.front() == QLatin1Char('"') || valor.front() == QLatin1Char('\''))
        && valor.back() == valor.front())
        return valor.mid(1, valor.size() - 2);
    return valor;
}

QString Plegar(const QString &nombre) { return nombre.toCaseFolded(); }
} // namespace

TLectorIni TLectorIni::DesdeArchivo(const QString &ruta) { return LeerArchivo(ruta).value_or(TLectorIni()); }

std::optional<TLectorIni> TLectorIni::LeerArchivo(const QString &ruta)
{
    const std::optional<QByteArray> bytes = LeerArchivoLimitado(ruta);
    if (!bytes)
        return std::nullopt;
    return DesdeTexto(DecodificarTexto(*bytes).Texto);
}

TLectorIni TLectorIni::DesdeTexto(const QString &texto)
{
    TLectorIni lector;
    RSeccion *actual = nullptr;
    const QStringView todo(texto);
    for (qsizetype inicio = 0; inicio < todo.size();) {
        qsizetype fin = inicio;
        while (fin < todo.size() && !EsFinDeLinea(todo[fin]))
            ++fin;
        lector.LeerLinea(SinBlancos(todo.sliced(inicio, fin - inicio)), actual);
        inicio = fin + 1;
    }
    return lector;
}

void TLectorIni::LeerLinea(QStringView linea, RSeccion *&actual)
{
    if (linea.isEmpty() || linea.front() == u';')
        return;
    if (linea.front() == u'[') {
        const qsizetype cierre = linea.lastIndexOf(u']');
        const QString nombre = SinBlancos(cierre > 0 ? linea.sliced(1, cierre - 1) : linea.sliced(1)).toString();
        fSecciones.push_back({nombre, {}});
        fIndice.insert(Plegar(nombre), fIndice.value(Plegar(nombre), static_cast<qsizetype>(fSecciones.size()) - 1));
        actual = &fSecciones.back();
        return;
    }
    const qsizetype igual = linea.indexOf(u'=');
    // Keys before the first section belong to no section; a line without "=" is no key.
    if (!actual || igual < 0)
        return;
    QStringView valor = linea.sliced(igual + 1);
    if (const qsizetype nul = valor.indexOf(QChar(u'\0')); nul >= 0)
        valor.truncate(nul); // the profile functions hand back C strings
    actual->Entradas.push_back({SinBlancos(linea.left(igual)).toString(), SinComillas(SinBlancos(valor).toString())});
}

QStringList TLectorIni::Secciones() const
{
    QStringList nombres;
    nombres.reserve(static_cast<qsizetype>(fSecciones.size()));
    for (const RSeccion &seccion : fSecciones)
        nombres.append(seccion.Nombre);
    return nombres;
}

QStringList TLectorIni::Claves(const QString &seccion) const
{
    QStringList claves;
    if (const RSeccion *encontrada = BuscarSeccion(seccion))
        for (const REntrada &entrada : encontrada->Entradas)
            claves.append(entrada.Clave);
    return claves;
}

bool TLectorIni::ExisteClave(const QString &seccion, const QString &clave) const
{
    return BuscarEntrada(seccion, clave) != nullptr;
}

QString TLectorIni::LeerTexto(const QString &seccion, const QString &clave, const QString &porDefecto) const
{
    const REntrada *entrada = BuscarEntrada(seccion, clave);
    return entrada ? entrada->Valor : porDefecto;
}

std::optional<int> TLectorIni::Entero(const QString &seccion, const QString &clave) const
{
    const QString texto = LeerTexto(seccion, clave, QString());
    bool correcto = false;
    const int valor = texto.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? texto.mid(2).toInt(&correcto, 16)
                                                                                  : texto.toInt(&correcto, 10);
    return correcto ? std::optional<int>(valor) : std::nullopt;
}

int TLectorIni::LeerEntero(const QString &seccion, const QString &clave, int porDefecto) const
{
    return Entero(seccion, clave).value_or(porDefecto);
}

bool TLectorIni::LeerBooleano(const QString &seccion, const QString &clave, bool porDefecto) const
{
    const std::optional<int> valor = Entero(seccion, clave);
    return valor ? *valor != 0 : porDefecto;
}

const TLectorIni::RSeccion *TLectorIni::BuscarSeccion(const QString &seccion) const
{
    auto posicion = fIndice.constFind(Plegar(seccion));
    return posicion == fIndice.constEnd() ? nullptr : &fSecciones[static_cast<size_t>(*posicion)];
}

const TLectorIni::REntrada *TLectorIni::BuscarEntrada(const QString &seccion, const QString &clave) const
{
    if (const RSeccion *encontrada = BuscarSeccion(seccion))
        for (const REntrada &entrada : encontrada->Entradas)
            if (entrada.Clave.compare(clave, Qt::CaseInsensitive) == 0)
                return &entrada;
    return nullptr;
}
