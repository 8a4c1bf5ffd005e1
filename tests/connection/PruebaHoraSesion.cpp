#include <QDateTime>
#include <QSqlQuery>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <tuple>

#include "comun/BasesPrueba.h"
#include "comun/Entorno.h"
#include "comun/ImprimirQt.h"
#include "comun/ZonaHoraria.h"
#include "connection/ConexionAlias.h"
#include "connection/SDatabase.h"
#include "connection/SQuery.h"

namespace {
const QString kFormato = QStringLiteral("yyyy-MM-dd HH:mm:ss");

enum class ECambio
{
    Ninguno,
    Atrasa,
    Adelanta,
};

struct RZona
{
    const char *Nombre;
    int SegundosDesdeUtc; // now
    // A zone made for the test, whose clock changes by an hour ten minutes from now. Back, as summer
    // time ends: the session's twenty minutes span the change. Forward, as summer time begins: the
    // session's end, twenty minutes on, shows on the clock an hour later.
    ECambio Cambio = ECambio::Ninguno;
};

void PrintTo(const RZona &zona, std::ostream *salida) { *salida << zona.Nombre; }

// A server whose own zone is UTC, with the desk west of it and east of it, and ones whose clock
// goes back or forward during the session.
const RZona kZonas[] = {{"America/Caracas", -4 * 3600},
                        {"Asia/Tokyo", 9 * 3600},
                        {"Regla/AtrasaEnDiezMinutos", 3600, ECambio::Atrasa},
                        {"Regla/AdelantaEnDiezMinutos", 0, ECambio::Adelanta}};

// The seconds the clock skips within the session's twenty minutes.
int SegundosSaltados(const RZona &zona) { return zona.Cambio == ECambio::Adelanta ? 3600 : 0; }

// Summer time (UTC+1) from the year's first moment until ten minutes from now, or from ten minutes
// from now for a day; empty across the turn of the year, which the rule cannot span.
QByteArray ZonaQueCambiaPronto(ECambio cambio)
{
    // The rule gives the change's moment in the local time before it.
    const int antes = cambio == ECambio::Atrasa ? 3600 : 0;
    const QDateTime momento = QDateTime::currentDateTimeUtc().addSecs(600).toOffsetFromUtc(antes);
    if (momento.date().year() != QDateTime::currentDateTimeUtc().toOffsetFromUtc(antes).date().year())
        return {};
    // POSIX rule: "n/time" is the zero-based day of the year and the local time of the change.
    const auto dia = [&](int dias) {
        return QByteArray::number(momento.date().dayOfYear() - 1 + dias) + '/' +
               momento.time().toString(QStringLiteral("HH:mm:ss")).toLatin1();
    };
    return cambio == ECambio::Atrasa ? "STD0DST-1,0/0," + dia(0) : "STD0DST-1," + dia(0) + ',' + dia(1);
}

// The session columns as the database itself reads them, as wall times to the second.
struct RHoras
{
    QString ActHora;
    QString Fecha;
    QString Vence;
};

class HoraSesion : public ::testing::TestWithParam<std::tuple<const char *, RZona>>
{
protected:
    void SetUp() override
    {
        RBaseMotor base = BaseDelMotor(Motor());
        if (!base.Base)
            GTEST_SKIP() << "ARVELO_PG_HOST vacío: sin servidor PostgreSQL de pruebas";
        fBase = std::move(base.Base);
        fLineas = base.Lineas;
        // The server keeps its own zone, whatever the desk's.
        if (auto *postgres = dynamic_cast<TBasePostgres *>(fBase.get()))
            EjecutarSql(postgres->Directa(),
                        QStringLiteral("ALTER DATABASE %1 SET TimeZone = 'UTC'").arg(postgres->Nombre()));
        fDatabase.DriverOdbcMssql = DriverOdbcPrueba();
        fQuery = CrearQryOpSesio(fDatabase);
        fBase->CrearTablaSesiones();
        fBase->CrearUsuario(fUsuario, fPassword);
        fRuta = fBase->EscribirArchivoAlias(fLineas);
    }

    QString Motor() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    const RZona &Zona() const { return std::get<1>(GetParam()); }

    bool Registrar()
    {
        return ConectarAlias(fDatabase, *fQuery, fRuta, QStringLiteral("PRUEBA"), fUsuario, fPassword, false,
                             QStringLiteral("Arvelo"));
    }

    RHoras Horas()
    {
        const QString columna = Motor() == QLatin1String("SQLITE")
                                    ? QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', %1)")
                                    : QStringLiteral("to_char(%1, 'YYYY-MM-DD HH24:MI:SS')");
        QSqlQuery consulta(fBase->Directa());
        const QString sql = QStringLiteral("SELECT %1, %2, %3 FROM OP_SESIO")
                                .arg(columna.arg(QStringLiteral("ACT_HORA")), columna.arg(QStringLiteral("SES_FECH")),
                                     columna.arg(QStringLiteral("SES_FECX")));
        EXPECT_TRUE(consulta.exec(sql) && consulta.next());
        return {consulta.value(0).toString(), consulta.value(1).toString(), consulta.value(2).toString()};
    }

    // A wall time as read back, taken as it stands (no zone), plus some seconds.
    static QString Mas(const QString &pared, int segundos)
    {
        QDateTime hora = QDateTime::fromString(pared, kFormato);
        hora.setTimeZone(QTimeZone::utc());
        return hora.addSecs(segundos).toString(kFormato);
    }

    static QString Ahora() { return QDateTime::currentDateTime().toString(kFormato); }

    std::unique_ptr<TBasePrueba> fBase;
    SDatabase fDatabase;
    std::unique_ptr<SQuery> fQuery;
    QString fLineas;
    QString fRuta;
    const QString fPassword = QStringLiteral("clave");
    const QString fUsuario = NombreUnico(QLatin1Char('u'));
};

std::string NombreCaso(const ::testing::TestParamInfo<HoraSesion::ParamType> &info)
{
    QString zona = QString::fromLatin1(std::get<1>(info.param).Nombre).section(QLatin1Char('/'), 1);
    return QString::fromLatin1(std::get<0>(info.param)).toLower().append(QLatin1Char('_')).append(zona).toStdString();
}
} // namespace

TEST_P(HoraSesion, HoraLocalDelEquipo)
{
    const QByteArray regla =
        Zona().Cambio == ECambio::Ninguno ? QByteArray(Zona().Nombre) : ZonaQueCambiaPronto(Zona().Cambio);
    if (regla.isEmpty())
        GTEST_SKIP() << "the clock would change at the turn of the year";
    const TZonaHoraria zona(regla);
    ASSERT_EQ(QDateTime::currentDateTime().offsetFromUtc(), Zona().SegundosDesdeUtc) << "sin datos de la zona " << Zona().Nombre;

    const QString antes = Ahora();
    ASSERT_TRUE(Registrar());
    const QString despues = Ahora();
    const RHoras insertada = Horas();
    EXPECT_GE(insertada.Fecha, antes);
    EXPECT_LE(insertada.Fecha, despues);
    EXPECT_EQ(insertada.ActHora, insertada.Fecha);
    EXPECT_EQ(insertada.Vence, Mas(insertada.Fecha, 1200 + SegundosSaltados(Zona())));

    // The second session of this address renews the row: its end is again 20 minutes from now.
    const QString antesRenovar = Ahora();
    ASSERT_TRUE(Registrar());
    const QString despuesRenovar = Ahora();
    const RHoras renovada = Horas();
    EXPECT_EQ(renovada.Fecha, insertada.Fecha);
    EXPECT_GE(renovada.Vence, Mas(antesRenovar, 1200 + SegundosSaltados(Zona())));
    EXPECT_LE(renovada.Vence, Mas(despuesRenovar, 1200 + SegundosSaltados(Zona())));
}

INSTANTIATE_TEST_SUITE_P(Motores, HoraSesion,
                         ::testing::Combine(::testing::Values("PG", "ODBC", "SQLITE"), ::testing::ValuesIn(kZonas)),
                         NombreCaso);
