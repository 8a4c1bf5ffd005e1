#include "connection/SQuery.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>

#include "comun/EArvelo.h"
#include "connection/LimiteEspera.h"
#include "connection/ReglasMapeo.h"
#include "connection/SDatabase.h"

namespace {
enum class EEstado
{
    Cerrada,
    Navegando,
    Editando,
    Insertando,
};

[[noreturn]] void FallarConsulta(const QSqlQuery &consulta)
{
    throw EBaseDatos(consulta.lastError().text());
}

bool EsNulo(const QVariant &valor) { return !valor.isValid() || valor.isNull(); }

// QPSQL sends a date and time as a UTC instant, which a TIMESTAMP column stores as the server's
// wall time. As a text with its offset, a TIMESTAMP column keeps the wall time as it stands (the
// offset is ignored there) and a column with zone still gets the right instant.
QVariant ValorEnlazado(const QVariant &valor, const QSqlDatabase &conexion)
{
    if (valor.typeId() != QMetaType::QDateTime || EsNulo(valor) || conexion.driverName() != QLatin1String("QPSQL"))
        return valor;
    // Local time prints no offset in ISO form, so the value is first given a fixed one: 10:00 in a
    // zone two hours ahead goes out as 10:00:00.000+02:00.
    const QDateTime hora = valor.toDateTime();
    return hora.toOffsetFromUtc(hora.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

// The driver waits for the server when a statement goes, too: it takes what is left of its answer
// and ends the prepared statement there. The statement goes under the limit at the end of the
// scope, also by an error.
[[nodiscard]] auto SoltarAlSalir(QSqlQuery &consulta, const SDatabase &database)
{
    return qScopeGuard([&consulta, &database] {
        ConLimite(database.Conexion().driver(), database.SegundosEspera(), [&] {
            const QSqlQuery soltada(std::move(consulta));
            return true;
        });
    });
}

void Ejecutar(QSqlQuery &consulta, const SDatabase &database, const QString &texto, const QVariantList &valores)
{
    const QSqlDatabase conexion = database.Conexion();
    // The driver prepares the statement on the server: that wait is bounded as the others are.
    if (!ConLimite(conexion.driver(), database.SegundosEspera(), [&] { return consulta.prepare(texto); }))
        FallarConsulta(consulta);
    // Values are bound by position, so the caller must list them in the order of the "?" marks.
    for (const QVariant &valor : valores)
        consulta.addBindValue(ValorEnlazado(valor, conexion));
    if (!ConLimite(conexion.driver(), database.SegundosEspera(), [&] { return consulta.exec(); }))
        FallarConsulta(consulta);
}
} // namespace

struct SQuery::RDatos
{
    QVariantMap Parametros;
    EEstado Estado = EEstado::Cerrada;
    // Columns of the last Open; gives Append its empty row and the map rules their column
    // metadata.
    QSqlRecord Estructura;
    std::vector<QSqlRecord> Filas;
    size_t Actual = 0;
    // Copy being edited; the row in Filas keeps the old values until Post succeeds.
    QSqlRecord Buffer;
    // Names of the columns set since Edit or Append, each once; the UPDATE writes these alone.
    QStringList Modificados;
};

SQuery::SQuery(SDatabase *database) : Database(database), d(std::make_unique<RDatos>()) {}

SQuery::~SQuery() = default;

// The name goes without the colon, which Open adds. Values outlive Close, and a second one for the
// same name replaces the first.
void SQuery::ParamByName(const QString &nombre, const QVariant &valor) { d->Parametros.insert(nombre, valor); }

QVariant SQuery::Parametro(const QString &nombre) const { return d->Parametros.value(nombre); }

void SQuery::Open()
{
    Close();
    if (!Database->Connected())
        Database->Open();
    const QSqlDatabase conexion = Database->Conexion();
    QSqlQuery consulta(conexion);
    const auto soltar = SoltarAlSalir(consulta, *Database);
    consulta.setForwardOnly(true);
    // Decimals arrive as their exact text; the map rules decide what they become.
    consulta.setNumericalPrecisionPolicy(QSql::HighPrecision);
    const QString texto = SQL.join(QLatin1Char('\n'));
    if (!ConLimite(conexion.driver(), Database->SegundosEspera(), [&] { return consulta.prepare(texto); }))
        FallarConsulta(consulta);
    for (auto parametro = d->Parametros.cbegin(); parametro != d->Parametros.cend(); ++parametro)
        consulta.bindValue(QLatin1Char(':') + parametro.key(), ValorEnlazado(parametro.value(), conexion));
    if (!ConLimite(conexion.driver(), Database->SegundosEspera(), [&] { return consulta.exec(); }))
        FallarConsulta(consulta);
    d->Estructura = consulta.record();
    for (const RCampoPersistente &campo : Campos)
        if (!d->Estructura.contains(campo.Nombre))
            throw EBaseDatos(QStringLiteral("La consulta no devuelve el campo \"%1\".").arg(campo.Nombre));
    // Forward only, the driver takes the rows from the server one at a time: each waits for it.
    const bool leidas = ConLimite(conexion.driver(), Database->SegundosEspera(), [&] {
        while (consulta.next())
            d->Filas.push_back(consulta.record());
        return consulta.lastError().type() == QSqlError::NoError;
    });
    if (!leidas)
        FallarConsulta(consulta);
    d->Estado = EEstado::Navegando;
}

void SQuery::Close()
{
    d->Filas.clear();
    d->Actual = 0;
    d->Estado = EEstado::Cerrada;
}

bool SQuery::Active() const { return d->Estado != EEstado::Cerrada; }

// Also true for an empty result and for a closed query, as Close empties Filas.
bool SQuery::Eof() const { return d->Actual >= d->Filas.size(); }

void SQuery::First() { d->Actual = 0; }

void SQuery::Next()
{
    if (!Eof())
        ++d->Actual;
}

// While a row is edited the values come from Buffer, so an appended row can be read even when
// Filas is empty. Buffer has the columns of Estructura in the same order, which lets one index
// serve both.
QVariant SQuery::FieldByName(const QString &nombre) const
{
    const bool enEdicion = d->Estado == EEstado::Editando || d->Estado == EEstado::Insertando;
    if (!enEdicion && Eof())
        throw EBaseDatos(QStringLiteral("La consulta no está en una fila."));
    const QSqlRecord &fila = enEdicion ? d->Buffer : d->Filas[d->Actual];
    const int indice = fila.indexOf(nombre);
    if (indice < 0)
        throw EBaseDatos(QStringLiteral("No existe el campo \"%1\".").arg(nombre));
    return AplicarReglasMapeo(Database->ReglasMapeo, d->Estructura.field(indice), fila.value(indice));
}

void SQuery::Edit()
{
    if (d->Estado != EEstado::Navegando || Eof())
        throw EBaseDatos(QStringLiteral("No hay una fila que editar."));
    d->Buffer = d->Filas[d->Actual];
    d->Modificados.clear();
    d->Estado = EEstado::Editando;
}

void SQuery::Append()
{
    if (d->Estado != EEstado::Navegando)
        throw EBaseDatos(QStringLiteral("La consulta no está abierta."));
    d->Buffer = d->Estructura;
    d->Buffer.clearValues();
    d->Modificados.clear();
    d->Estado = EEstado::Insertando;
}

void SQuery::SetFieldByName(const QString &nombre, const QVariant &valor)
{
    ExigirEdicion();
    const RCampoPersistente &campo = Campo(nombre);
    QVariant convertido = valor;
    if (!EsNulo(valor) && !convertido.convert(QMetaType(campo.Tipo)))
        throw EBaseDatos(QStringLiteral("Valor no válido para el campo \"%1\".").arg(campo.Nombre));
    if (campo.Tipo == QMetaType::QString && campo.Tamano > 0) {
        const QString texto = convertido.toString();
        // A character outside the basic plane is one character, though two UTF-16 units.
        const qsizetype caracteres = QStringView(texto).toUcs4().size();
        if (caracteres > campo.Tamano)
            throw EBaseDatos(
                QStringLiteral("El valor del campo \"%1\" pasa de %2 caracteres.").arg(campo.Nombre).arg(campo.Tamano));
        if (campo.Fijo && !EsNulo(valor))
            convertido = texto + QString(campo.Tamano - caracteres, QLatin1Char(' '));
    }
    d->Buffer.setValue(campo.Nombre, convertido);
    if (!d->Modificados.contains(campo.Nombre))
        d->Modificados << campo.Nombre;
}

// The database is written first: if that throws, Buffer and the editing state stay, so the values
// can be corrected and posted again. A new row goes to the end of Filas, whatever the order of the
// query, and becomes the current one.
void SQuery::Post()
{
    ExigirEdicion();
    ComprobarRequeridos();
    if (d->Estado == EEstado::Editando) {
        EscribirActualizacion();
        d->Filas[d->Actual] = d->Buffer;
    } else {
        EscribirInsercion();
        d->Filas.push_back(d->Buffer);
        d->Actual = d->Filas.size() - 1;
    }
    d->Estado = EEstado::Navegando;
}

const RCampoPersistente &SQuery::Campo(const QString &nombre) const
{
    for (const RCampoPersistente &campo : Campos)
        if (campo.Nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return campo;
    throw EBaseDatos(QStringLiteral("No existe el campo \"%1\".").arg(nombre));
}

void SQuery::ExigirEdicion() const
{
    if (d->Estado != EEstado::Editando && d->Estado != EEstado::Insertando)
        throw EBaseDatos(QStringLiteral("La consulta no está en edición."));
}

void SQuery::ComprobarRequeridos() const
{
    for (const RCampoPersistente &campo : Campos)
        if (campo.Requerido && EsNulo(d->Buffer.value(campo.Nombre)))
            throw EBaseDatos(QStringLiteral("El campo \"%1\" requiere un valor.").arg(campo.Nombre));
}

void SQuery::EscribirActualizacion()
{
    if (d->Modificados.isEmpty())
        return;
    QStringList asignaciones, condiciones;
    QVariantList valores, clave;
    for (const QString &nombre : d->Modificados) {
        asignaciones << nombre + QStringLiteral(" = ?");
        valores << d->Buffer.value(nombre);
    }
    const QSqlRecord &original = d->Filas[d->Actual];
    for (const RCampoPersistente &campo : Campos)
        if (campo.Clave) {
            condiciones << campo.Nombre + QStringLiteral(" = ?");
            clave << original.value(campo.Nombre);
        }
    const QString deLaClave = condiciones.join(QStringLiteral(" AND "));
    // A key that matches no row, or several, must leave the table as it was: the statement counts
    // the key's rows itself, which a transaction would do with two more round trips to the server.
    QSqlQuery consulta(Database->Conexion());
    const auto soltar = SoltarAlSalir(consulta, *Database);
    Ejecutar(consulta, *Database,
             QStringLiteral("UPDATE %1 SET %2 WHERE %3 AND (SELECT COUNT(*) FROM %1 WHERE %3) = 1")
                 .arg(TablaActualizar, asignaciones.join(QStringLiteral(", ")), deLaClave),
             valores + clave + clave);
    if (consulta.numRowsAffected() != 1)
        throw EBaseDatos(QStringLiteral("La clave de la fila no es de una sola fila: no se actualizó."));
}

void SQuery::EscribirInsercion()
{
    QStringList columnas, marcas;
    QVariantList valores;
    for (const RCampoPersistente &campo : Campos) {
        columnas << campo.Nombre;
        marcas << QStringLiteral("?");
        valores << d->Buffer.value(campo.Nombre);
    }
    QSqlQuery consulta(Database->Conexion());
    const auto soltar = SoltarAlSalir(consulta, *Database);
    Ejecutar(consulta, *Database,
             QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(TablaActualizar, columnas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
             valores);
}
