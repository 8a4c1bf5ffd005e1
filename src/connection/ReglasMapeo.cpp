/*
 * Converts fetched values by a list of rules kept in SDatabase. AsignarReglasMapeo fills that list
 * from a library, through the AgregarRegla callback, or else from the built-in rules of the
 * driver. AplicarReglasMapeo then works out the data type of a value, looks for the first rule
 * that fits its type, precision and scale, and converts. Rules are tried in the order they were
 * added, so narrow ones must come before wide ones.
 */
#include "connection/ReglasMapeo.h"

#include <QDateTime>
#include <QFileInfo>
#include <QScopeGuard>

#include "modules/ContratoModulo.h"
#include "platform/Plataforma.h"

namespace {
// Decimals up to this precision and scale are BCD, wider ones formatted BCD.
constexpr int kPrecisionBcd = 18;
constexpr int kEscalaBcd = 4;

RReglaMapeo Regla(VlmTipoDato origen, VlmTipoDato destino)
{
    return {origen, destino, VLM_CUALQUIERA, VLM_CUALQUIERA, VLM_CUALQUIERA, VLM_CUALQUIERA};
}

RReglaMapeo Regla(VlmTipoDato origen, VlmTipoDato destino, int32_t precisionMinima, int32_t precisionMaxima,
                  int32_t escalaMinima, int32_t escalaMaxima)
{
    return {origen, destino, precisionMinima, precisionMaxima, escalaMinima, escalaMaxima};
}

// Callback handed to the library: contexto is the rule vector that AsignarReglasMapeo put in the
// table. The rule is copied, so nothing in the list refers to the library once that is freed.
void AgregarRegla(void *contexto, VlmTipoDato origen, VlmTipoDato destino, int32_t precisionMinima,
                  int32_t precisionMaxima, int32_t escalaMinima, int32_t escalaMaxima)
{
    static_cast<std::vector<RReglaMapeo> *>(contexto)->push_back(
        Regla(origen, destino, precisionMinima, precisionMaxima, escalaMinima, escalaMaxima));
}

// Both ends count as inside, and VLM_CUALQUIERA leaves its end open: limits 5 and 18 accept 5 and
// 18 but not 4.
bool Dentro(int valor, int32_t minimo, int32_t maximo)
{
    return (minimo == VLM_CUALQUIERA || valor >= minimo) && (maximo == VLM_CUALQUIERA || valor <= maximo);
}

bool Aplica(const RReglaMapeo &regla, VlmTipoDato tipo, int precision, int escala)
{
    return regla.Origen == tipo && Dentro(precision, regla.PrecisionMinima, regla.PrecisionMaxima) &&
           Dentro(escala, regla.EscalaMinima, regla.EscalaMaxima);
}

QVariant Convertir(const QVariant &valor, VlmTipoDato destino)
{
    switch (destino) {
    case dtDouble:
        return valor.toDouble();
    case dtInt16:
        return QVariant::fromValue(static_cast<qint16>(valor.toInt()));
    case dtInt32:
        return valor.toInt();
    case dtDateTime:
    case dtDateTimeStamp:
        return valor.toDateTime();
    case dtBCD:
    case dtFmtBCD:
    case dtWideString:
    case dtAnsiString:
        return valor.toString();
    case dtUnknown:
        break;
    }
    return valor;
}

// QSqlField gives the precision as length() and the scale as precision(). With 10 and 2 the result
// is dtBCD; 18 and 6 pass the scale limit and give dtFmtBCD, as does a column of unknown
// precision.
VlmTipoDato TipoDecimal(const QSqlField &campo)
{
    const int precision = campo.length();
    const int escala = campo.precision();
    const bool conocida = precision > 0 && escala >= 0;
    return conocida && precision <= kPrecisionBcd && escala <= kEscalaBcd ? dtBCD : dtFmtBCD;
}
} // namespace

std::vector<RReglaMapeo> ReglasIncorporadas(const QString &driverId)
{
    if (driverId == QLatin1String("MSSQL"))
        return {Regla(dtBCD, dtDouble), Regla(dtFmtBCD, dtDouble), Regla(dtDateTimeStamp, dtDateTime)};
    // The exact pairs come before the range that would also take them: precision 7 with scale 0
    // becomes dtInt32, while 8 with 0 falls through to dtDouble. Precision 4 fits no BCD rule and
    // keeps its text.
    if (driverId == QLatin1String("ORA") || driverId == QLatin1String("ORACLE"))
        return {Regla(dtBCD, dtInt16, 5, 5, 0, 0), Regla(dtBCD, dtInt32, 7, 7, 0, 0), Regla(dtBCD, dtInt32, 10, 10, 0, 0),
                Regla(dtBCD, dtDouble, 5, 18, 0, 8), Regla(dtFmtBCD, dtDouble)};
    if (driverId == QLatin1String("PG"))
        return {Regla(dtDateTimeStamp, dtDateTime), Regla(dtBCD, dtDouble), Regla(dtFmtBCD, dtDouble),
                Regla(dtWideString, dtAnsiString)};
    return {};
}

void AsignarReglasMapeo(SDatabase &database, const QString &driverId, const QString &biblioteca)
{
    database.ReglasMapeo.clear();
    Plataforma &plataforma = Plataforma::Actual();
    void *manejador = plataforma.CargarBiblioteca(biblioteca);
    // Guards run in reverse order, so the string made below is freed before the library, also when
    // the call throws.
    const auto liberar = qScopeGuard([&] { plataforma.LiberarBiblioteca(manejador); });
    const auto asignar = reinterpret_cast<AsignarMapeoProc>(plataforma.BuscarSimbolo(manejador, "AsignarMapeo"));
    if (!asignar) {
        database.ReglasMapeo = ReglasIncorporadas(driverId);
        return;
    }
    VlmReglasMapeo tabla{&database.ReglasMapeo, &AgregarRegla};
    char16_t *id = VlmAllocString(reinterpret_cast<const char16_t *>(driverId.utf16()), static_cast<uint32_t>(driverId.size()));
    const auto liberarId = qScopeGuard([id] { VlmFreeString(id); });
    const QString deLaBiblioteca = QStringLiteral("de ") + QFileInfo(biblioteca).fileName();
    LlamarExportacion("AsignarMapeo", [&] { asignar(&tabla, id); }, deLaBiblioteca);
}

VlmTipoDato TipoDato(const QSqlField &campo, const QVariant &valor)
{
    switch (campo.metaType().id()) {
    case QMetaType::Double:
        // With exact decimals asked for, a decimal column arrives as text.
        return valor.typeId() == QMetaType::QString ? TipoDecimal(campo) : dtDouble;
    case QMetaType::Short:
        return dtInt16;
    case QMetaType::Int:
        // A 16-bit column may arrive as int, and its length of 2 tells it apart; a length of 4
        // gives dtInt32.
        return campo.length() == 2 ? dtInt16 : dtInt32;
    case QMetaType::QDateTime:
        return dtDateTimeStamp;
    case QMetaType::QString:
        return dtWideString;
    default:
        return dtUnknown;
    }
}

QVariant AplicarReglasMapeo(const std::vector<RReglaMapeo> &reglas, const QSqlField &campo, const QVariant &valor)
{
    // Null leaves before the rules: converted, it could turn into 0 and no longer be told from a
    // real value.
    if (!valor.isValid() || valor.isNull())
        return valor;
    const VlmTipoDato tipo = TipoDato(campo, valor);
    const bool decimal = tipo == dtBCD || tipo == dtFmtBCD;
    const int precision = decimal ? campo.length() : VLM_CUALQUIERA;
    const int escala = decimal ? campo.precision() : VLM_CUALQUIERA;
    for (const RReglaMapeo &regla : reglas)
        if (Aplica(regla, tipo, precision, escala))
            return Convertir(valor, regla.Destino);
    return valor;
}
