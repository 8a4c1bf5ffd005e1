#include <QRegularExpression>
#include <gtest/gtest.h>

#include "comun/BasesPrueba.h"
#include "comun/ImprimirQt.h"

namespace {
// The session table of one file, with the database's own spelling of types folded away: one line
// per column ("NAME VARCHAR 10", "NAME CHAR 1", "NAME FECHA") and the key, in file order.
QStringList Columnas(const QString &archivo)
{
    const QStringList sentencias = SentenciasArchivo(archivo);
    EXPECT_EQ(sentencias.size(), 1) << archivo.toStdString();
    const QRegularExpression columna(QStringLiteral(R"(^\s*(\w+)\s+(\w+)(?:\((\d+)\))?\s+NOT NULL,?\s*$)"));
    const QRegularExpression clave(QStringLiteral(R"(^\s*PRIMARY KEY \(([^)]*)\)\s*$)"));
    QStringList resultado;
    for (const QString &linea : sentencias.value(0).split(QLatin1Char('\n'))) {
        if (const auto encontrada = columna.match(linea); encontrada.hasMatch()) {
            QString tipo = encontrada.captured(2).toUpper();
            if (tipo == QLatin1String("VARCHAR2"))
                tipo = QStringLiteral("VARCHAR");
            if (!encontrada.hasCaptured(3))
                tipo = QStringLiteral("FECHA");
            resultado << QStringList{encontrada.captured(1), tipo, encontrada.captured(3)}.join(QLatin1Char(' ')).trimmed();
        } else if (const auto llave = clave.match(linea); llave.hasMatch()) {
            resultado << QStringLiteral("KEY ") + llave.captured(1);
        }
    }
    return resultado;
}
} // namespace

// The tests run on the PostgreSQL and SQLite files; the SQL Server and Oracle ones ship untried,
// so they must say the same.
TEST(TablasSesion, CadaBaseDeclaraLasMismasColumnasTamanosYClave)
{
    const QStringList esperadas{"ACT_USUA VARCHAR 10", "ACT_HORA FECHA",    "ACT_ESTA CHAR 1",     "SES_APLI VARCHAR 20",
                                "SES_TOKN VARCHAR 36", "SES_IPAD VARCHAR 50", "SES_USUA VARCHAR 10", "SES_FECH FECHA",
                                "SES_ESTA CHAR 1",     "SES_FECX FECHA",    "SES_TIPA VARCHAR 20",
                                "KEY SES_APLI, SES_TOKN, SES_IPAD, SES_USUA"};
    for (const char *archivo : {"op_sesio_pg.sql", "op_sesio_mssql.sql", "op_sesio_oracle.sql", "op_sesio_sqlite.sql"})
        EXPECT_EQ(Columnas(QString::fromLatin1(archivo)), esperadas) << archivo;
}
