/*
 * Turns a finished check into a text for a person or a JSON object for a program, without changing
 * it. For the text, LineasAlias builds a header and one row per alias, Alinear pads them together,
 * and the fault lines are then put between the rows before Resumen closes the report. The JSON
 * goes straight from the same structures. The flag conConexion has to be the same for header, rows
 * and count, since the rows are matched to the header by position.
 */
#include "comprobar/InformeComprobacion.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "comprobar/ComprobacionAlias.h"
#include "comun/Texto.h"

namespace {
const QString kSangria = QStringLiteral("    ");
// Stands both for an empty value and for the time of an alias that was not tested.
const QString kVacio = QStringLiteral("-");
// Wide enough for the names, servers and database files of an ordinary alias file.
constexpr qsizetype kAnchoMaximo = 60;

// As the terminal will show it, so that the columns are measured on what is shown.
QString Celda(const QString &valor) { return valor.isEmpty() ? kVacio : ParaTerminal(valor); }

// The Spanish locale writes a decimal comma: 1234 milliseconds become "1,234 s".
QString Segundos(qint64 milisegundos)
{
    return QLocale(QLocale::Spanish).toString(static_cast<double>(milisegundos) / 1000.0, 'f', 3) +
           QStringLiteral(" s");
}

// An alias with faults is never tried, so it reads "sin probar" even when connections were asked
// for.
QString EstadoConexion(const RAliasComprobado &alias)
{
    if (!alias.Conexion)
        return QStringLiteral("sin probar");
    return alias.Conexion->Conectado ? QStringLiteral("conectado") : QStringLiteral("no conectado");
}

// The cells follow the header's order in LineasAlias: five, or seven with the connection. A column
// added here needs its heading there, because Alinear takes the number of columns from the header.
QStringList Fila(const RAliasComprobado &alias, bool conConexion)
{
    // The state cell looks at Fallas alone, so an alias that reads well but is refused shows
    // "correcto" next to "no conectado".
    QStringList fila{Celda(alias.Seccion), Celda(alias.Valores.DriverID), Celda(alias.Valores.Server),
                     Celda(alias.Valores.DataBase),
                     alias.Fallas.isEmpty() ? QStringLiteral("correcto") : QStringLiteral("con fallas")};
    if (conConexion)
        fila << EstadoConexion(alias) << (alias.Conexion ? Segundos(alias.Conexion->Milisegundos) : kVacio);
    return fila;
}

// Columns as wide as their widest cell, up to kAnchoMaximo, two blanks apart; the last one is not
// padded. A longer cell is written whole: padding every row to it would make the report grow with
// the square of the file.
QStringList Alinear(const std::vector<QStringList> &filas)
{
    // Needs at least one row, and no later row may have more cells than the first, whose size
    // fixes the widths.
    std::vector<qsizetype> anchos(filas.front().size(), 0);
    // Cells of 5, 12 and 80 characters give a width of 60; the 80 stay whole and push the rest of
    // their own row to the right.
    for (const QStringList &fila : filas)
        for (qsizetype columna = 0; columna < fila.size(); ++columna)
            anchos[columna] = std::max(anchos[columna], std::min(fila[columna].size(), kAnchoMaximo));
    QStringList lineas;
    for (const QStringList &fila : filas) {
        QString linea;
        for (qsizetype columna = 0; columna + 1 < fila.size(); ++columna)
            linea += fila[columna].leftJustified(anchos[columna]) + QStringLiteral("  ");
        lineas << linea + fila.back();
    }
    return lineas;
}

// A text of several lines under its alias, each line indented.
void AgregarSangrado(QStringList &lineas, const QString &texto)
{
    // ParaTerminal has to come before the split: it turns "\n\r" and "\r" into "\n", the one
    // separator looked for here. "Uno.\n\rDos." thus gives two indented lines.
    for (const QString &linea : ParaTerminal(texto).trimmed().split(QLatin1Char('\n')))
        lineas << kSangria + linea.trimmed();
}

QStringList LineasAlias(const std::vector<RAliasComprobado> &alias, bool conConexion)
{
    std::vector<QStringList> filas{{QStringLiteral("ALIAS"), QStringLiteral("DRIVER"), QStringLiteral("SERVIDOR"),
                                    QStringLiteral("BASE DE DATOS"), QStringLiteral("ESTADO")}};
    if (conConexion)
        filas.front() << QStringLiteral("CONEXIÓN") << QStringLiteral("TIEMPO");
    for (const RAliasComprobado &uno : alias)
        filas.push_back(Fila(uno, conConexion));
    // Aligned before the faults are added, so that a long fault text cannot widen a column.
    const QStringList alineadas = Alinear(filas);
    QStringList lineas{alineadas.front()};
    for (size_t indice = 0; indice < alias.size(); ++indice) {
        // Row 0 is the header, so the alias at index 0 has its row at 1.
        lineas << alineadas[static_cast<qsizetype>(indice) + 1];
        for (const QString &falla : alias[indice].Fallas)
            AgregarSangrado(lineas, falla);
        // A test that failed without a text adds no line; only its state cell tells.
        if (alias[indice].Conexion && !alias[indice].Conexion->Error.isEmpty())
            AgregarSangrado(lineas, alias[indice].Conexion->Error);
    }
    return lineas;
}

QString Resumen(const RComprobacion &comprobacion, bool conConexion)
{
    qsizetype correctos = 0, conFallas = 0;
    for (const RAliasComprobado &alias : comprobacion.Alias) {
        // Correcto requires an empty Fallas, so no alias is counted in both numbers. One without
        // faults that was not tested counts as correct.
        correctos += alias.Correcto() ? 1 : 0;
        conFallas += alias.Fallas.isEmpty() ? 0 : 1;
    }
    const qsizetype total = static_cast<qsizetype>(comprobacion.Alias.size());
    QString resumen = QStringLiteral("%1 alias: %2 correctos, %3 con fallas").arg(total).arg(correctos).arg(conFallas);
    // What is left has no faults but failed its test: of 5 aliases with 3 correct and 1 with
    // faults, 1 is without connection.
    if (conConexion)
        resumen += QStringLiteral(", %1 sin conexión").arg(total - correctos - conFallas);
    return resumen + QLatin1Char('.');
}

// The key "error" is present also after a successful test, then with an empty text.
QJsonObject JsonConexion(const RConexionProbada &conexion)
{
    return {{QStringLiteral("conectado"), conexion.Conectado},
            {QStringLiteral("error"), conexion.Error},
            {QStringLiteral("milisegundos"), conexion.Milisegundos}};
}

QJsonObject JsonAlias(const RAliasComprobado &alias)
{
    QJsonObject objeto{{QStringLiteral("nombre"), alias.Seccion},
                       {QStringLiteral("driver"), alias.Valores.DriverID},
                       {QStringLiteral("servidor"), alias.Valores.Server},
                       {QStringLiteral("baseDatos"), alias.Valores.DataBase},
                       {QStringLiteral("correcto"), alias.Correcto()},
                       {QStringLiteral("fallas"), QJsonArray::fromStringList(alias.Fallas)}};
    // Without a test the key "conexion" is left out, not written as null, so a reader must check
    // that it exists.
    if (alias.Conexion)
        objeto.insert(QStringLiteral("conexion"), JsonConexion(*alias.Conexion));
    return objeto;
}
} // namespace

QString TextoInforme(const RComprobacion &comprobacion, bool conConexion)
{
    QStringList lineas{QStringLiteral("Archivo de alias: ") + comprobacion.Archivo};
    lineas << comprobacion.Fallas;
    // Without aliases there is no table, only the faults of the file and a count of zeros.
    if (!comprobacion.Alias.empty())
        lineas << LineasAlias(comprobacion.Alias, conConexion);
    lineas << Resumen(comprobacion, conConexion);
    // Names and values from the file go to a terminal as text, not as its commands; the messages'
    // line breaks become the terminal's.
    return ParaTerminal(lineas.join(QLatin1Char('\n'))) + QLatin1Char('\n');
}

QByteArray JsonInforme(const RComprobacion &comprobacion)
{
    QJsonArray alias;
    for (const RAliasComprobado &uno : comprobacion.Alias)
        alias.append(JsonAlias(uno));
    // The top "correcto" is false for a fault of the file, a fault of an alias or a failed
    // connection.
    const QJsonObject objeto{{QStringLiteral("archivo"), comprobacion.Archivo},
                             {QStringLiteral("correcto"), comprobacion.Correcta()},
                             {QStringLiteral("fallas"), QJsonArray::fromStringList(comprobacion.Fallas)},
                             {QStringLiteral("alias"), alias}};
    return QJsonDocument(objeto).toJson(QJsonDocument::Indented);
}

QString TextoFallaLectura(const QString &archivo, const QString &mensaje)
{
    // The path is empty when the failure came before it was known; the heading is then dropped.
    const QString encabezado =
        archivo.isEmpty() ? QString() : QStringLiteral("Archivo de alias: ") + archivo + QLatin1Char('\n');
    return encabezado + ParaTerminal(mensaje) + QLatin1Char('\n');
}

QByteArray JsonFallaLectura(const QString &archivo, const QString &mensaje)
{
    // An unknown path becomes null, not an empty text. This object has "error" in place of the
    // "fallas" and "alias" of a full report.
    const QJsonObject objeto{{QStringLiteral("archivo"), archivo.isEmpty() ? QJsonValue() : QJsonValue(archivo)},
                             {QStringLiteral("correcto"), false},
                             {QStringLiteral("error"), mensaje}};
    return QJsonDocument(objeto).toJson(QJsonDocument::Indented);
}
