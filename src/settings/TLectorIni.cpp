#include "settings/TLectorIni.h"

#include <QFile>

#include "settings/TextoArchivo.h"

namespace {
bool EsBlanco(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

QString SinBlancos(QStringView texto)
{
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && EsBlanco(texto[inicio]))
        ++inicio;
    while (fin > inicio && EsBlanco(texto[fin - 1]))
        --fin;
    return texto.mid(inicio, fin - inicio).toString();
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

TLectorIni TLectorIni::DesdeArchivo(const QString &ruta)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return {};
    return DesdeTexto(DecodificarTexto(archivo.readAll()).Texto);
}

TLectorIni TLectorIni::DesdeTexto(const QString &texto)
{
    TLectorIni lector;
    RSeccion *actual = nullptr;
    for (QStringView linea : QStringView(texto).tokenize(u'\n')) {
        QString limpia = SinBlancos(linea.endsWith(u'\r') ? linea.chopped(1) : linea);
        if (limpia.isEmpty() || limpia.front() == QLatin1Char(';'))
            continue;
        if (limpia.front() == QLatin1Char('[')) {
            qsizetype cierre = limpia.lastIndexOf(QLatin1Char(']'));
            QString nombre = cierre > 0 ? limpia.mid(1, cierre - 1) : limpia.mid(1);
            lector.fSecciones.push_back({nombre, {}});
            lector.fIndice.insert(Plegar(nombre), lector.fIndice.value(Plegar(nombre), lector.fSecciones.size() - 1));
            actual = &lector.fSecciones.back();
            continue;
        }
        if (!actual)
            continue; // keys before the first section belong to no section
        qsizetype igual = limpia.indexOf(QLatin1Char('='));
        if (igual < 0)
            actual->Entradas.push_back({limpia, QString()});
        else
            actual->Entradas.push_back({SinBlancos(QStringView(limpia).left(igual)),
                                        SinComillas(SinBlancos(QStringView(limpia).mid(igual + 1)))});
    }
    return lector;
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
