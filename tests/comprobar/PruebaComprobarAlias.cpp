// The alias checker run as the administrators run it: the built program, a real alias file, the
// tests' PostgreSQL server.
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QDir>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "comun/BasesPrueba.h"
#include "comun/Entorno.h"
#include "comun/ImprimirQt.h"
#include "comun/Texto.h"

namespace {
// What one finished run left behind. Terminar fills it, and the tests compare its members instead
// of touching the QProcess again.
struct REjecucion
{
    // -1 also stands for a run that did not end normally, so a crash cannot be taken for one of
    // the exit codes 0, 1 or 2 that the tests expect.
    int Estado = -1;
    QString Salida;
    QString Errores;
};

QString Programa() { return CarpetaBinarios() + QStringLiteral("/ComprobarAlias"); }

// Waits for an already started process and collects both outputs in full. The process must not
// have been seen to end before: waitForFinished gives false for one that is no longer running, and
// the check here would fail.
REjecucion Terminar(QProcess &proceso)
{
    EXPECT_TRUE(proceso.waitForFinished(60000)) << "el programa no terminó";
    // An exit code means something only after a normal exit. With merged channels the error output
    // has already arrived in Salida, so Errores stays empty instead of being read apart.
    return {proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1,
            QString::fromUtf8(proceso.readAllStandardOutput()),
            proceso.processChannelMode() == QProcess::MergedChannels
                ? QString()
                : QString::fromUtf8(proceso.readAllStandardError())};
}

// The test's installation settings and, when given, a password.
QProcessEnvironment EntornoPrograma(const QString &clave, const QString &instalacion)
{
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // A password set in the environment of whoever runs the tests would be inherited and would
    // answer the request that some tests expect, so it is removed before the test's own is set.
    entorno.remove(QStringLiteral("ARVELO_CLAVE"));
    if (!clave.isEmpty())
        entorno.insert(QStringLiteral("ARVELO_CLAVE"), clave);
    // Without a file of its own the program keeps whatever ARVELO_INSTALACION the test process
    // has.
    if (!instalacion.isEmpty())
        entorno.insert(QStringLiteral("ARVELO_INSTALACION"), instalacion);
    return entorno;
}

// An empty clave runs the program with the variable absent, not set to an empty text. Standard
// input is a pipe from the test.
REjecucion Ejecutar(const QStringList &argumentos, const QString &clave = {}, const QString &instalacion = {})
{
    QProcess proceso;
    proceso.setProcessEnvironment(EntornoPrograma(clave, instalacion));
    proceso.start(Programa(), argumentos);
    return Terminar(proceso);
}

// Without a terminal nor a password: `setsid` takes the terminal away also when the tests run
// from one.
REjecucion EjecutarSinTerminal(const QStringList &argumentos, const QString &instalacion)
{
    QProcess proceso;
    proceso.setProcessEnvironment(EntornoPrograma({}, instalacion));
    // With -w, setsid waits for the program and returns its exit code. Without it, setsid may fork
    // and end at once, and Terminar would then read its code instead of the program's.
    proceso.start(QStringLiteral("setsid"), QStringList{QStringLiteral("-w"), Programa()} + argumentos);
    return Terminar(proceso);
}

// Parses the standard output alone. Text that is not JSON fails the test but still returns an
// empty object, so the caller's later lookups give default values and the test runs on to its end.
QJsonObject Json(const REjecucion &ejecucion)
{
    QJsonParseError error{};
    const QJsonDocument documento = QJsonDocument::fromJson(ejecucion.Salida.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << ejecucion.Salida.toStdString();
    return documento.object();
}

// Returns the first alias whose name matches exactly, case included. A missing one is reported
// here and gives an empty object, so that callers need no check of their own.
QJsonObject AliasJson(const QJsonObject &informe, const QString &nombre)
{
    for (const QJsonValue &alias : informe[QStringLiteral("alias")].toArray())
        if (alias[QStringLiteral("nombre")].toString() == nombre)
            return alias.toObject();
    ADD_FAILURE() << "falta el alias " << nombre.toStdString();
    return {};
}

// Takes any object with a "fallas" list: an alias, or the whole report when the fault is the
// file's own. A missing key gives an empty list, which makes a comparison with expected faults
// fail.
QStringList Fallas(const QJsonObject &alias)
{
    QStringList fallas;
    for (const QJsonValue &falla : alias[QStringLiteral("fallas")].toArray())
        fallas << falla.toString();
    return fallas;
}

// An installation file of the test's own, with the launcher's required keys.
QString EscribirInstalacion(const QTemporaryDir &carpeta, const QString &raiz, int segundosConexion)
{
    // The name is fixed, so a second call on the same folder uses the same path. A test that needs
    // two installations must finish the run with the first before it writes the second.
    const QString ruta = carpeta.filePath(QStringLiteral("instalacion.ini"));
    EscribirArchivo(ruta, QStringLiteral("[Instalacion]\nPasswordDefecto=x\nFraseCifrado=y\nRaizVelkor=%1\n"
                                         "SegundosConexion=%2\n")
                              .arg(raiz)
                              .arg(segundosConexion)
                              .toUtf8());
    return ruta;
}

// Starts a shell command on a terminal of its own (`script`), without a password in the
// environment, and waits until the program asks for the user's password; returns what the
// terminal showed until then.
// The words as one command line for the shell that `script` runs: a path may hold blanks and quotes.
QString OrdenShell(const QStringList &palabras)
{
    QStringList citadas;
    // Within single quotes the shell takes everything literally except the quote itself, so each
    // one closes the text, adds an escaped quote and opens it again: a'b becomes 'a'\''b'. The
    // word is a copy because replace changes it in place.
    for (QString palabra : palabras)
        citadas << QLatin1Char('\'') + palabra.replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
    return citadas.join(QLatin1Char(' '));
}

// The caller types its answer next and then calls Terminar. The text returned here has been taken
// out of the process's buffer, so Terminar's Salida holds only what came after it; whoever needs
// the whole session must join the two.
QByteArray IniciarEnTerminal(QProcess &terminal, const QString &orden, const QString &instalacion,
                             const QString &usuario)
{
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.remove(QStringLiteral("ARVELO_CLAVE"));
    entorno.insert(QStringLiteral("ARVELO_INSTALACION"), instalacion);
    terminal.setProcessEnvironment(entorno);
    // A terminal has a single stream, so script's own complaints are merged into it too and show
    // up in the failure text below.
    terminal.setProcessChannelMode(QProcess::MergedChannels);
    // -q leaves out script's own start and end lines, -e makes it return the command's exit code,
    // which the tests check, and -c gives the command. The recording goes to /dev/null because the
    // output is read from the pipe.
    terminal.start(QStringLiteral("script"), {QStringLiteral("-qec"), orden, QStringLiteral("/dev/null")});
    EXPECT_TRUE(terminal.waitForStarted());
    const QByteArray pedido = "Contraseña de " + usuario.toUtf8() + ": ";
    QByteArray mostrado;
    // The request may arrive in pieces, so the pieces are joined before looking for it. The 10 s
    // limit applies to each wait for more output, not to the sum. Typing must wait for the
    // request, since a terminal shows whatever comes in while its echo is still on.
    while (!mostrado.contains(pedido) && terminal.waitForReadyRead(10000))
        mostrado += terminal.readAll();
    EXPECT_TRUE(mostrado.contains(pedido)) << mostrado.toStdString();
    return mostrado;
}

// One alias for each fault the launcher finds in the file, and two it takes.
const char kArchivoConFallas[] = "[BUENO]\nDriverID=PG\nServer=127.0.0.1:5432\nDataBase=velkor\n"
                                 "[SIN_DRIVER]\nServer=s\nDataBase=d\n"
                                 "[MSSQL_SIN_SERVIDOR]\nDriverID=MSSQL\nDataBase=d\n"
                                 "[SIN_BASE]\nDriverID=PG\nServer=s\n"
                                 "[mssql sin servidor]\ndriverid=mssql\ndatabase=d\n"
                                 "[VALOR_ERROR]\nDriverID=PG\nServer=error\nDataBase=d\n"
                                 "[DESCONOCIDO]\nDriverID=DB2\nServer=s\nDataBase=d\n"
                                 "[ORACULO]\nDriverID=ORA\nDataBase=tns\n";

// googletest builds a new fixture for each test, so every test starts with an empty temporary
// folder, which is deleted with it.
class ComprobarAlias : public ::testing::Test
{
protected:
    // Uses one path for every call, so an alias file from an earlier call in the same test is gone
    // once this returns. Runs that need different contents must follow one another.
    QString Escribir(const QByteArray &contenido)
    {
        const QString ruta = fCarpeta.filePath(QStringLiteral("Conexiones.ini"));
        EscribirArchivo(ruta, contenido);
        return ruta;
    }

    QTemporaryDir fCarpeta;
};

// The table is compared whole, so a change in wording, order, width or totals shows here. Two
// correct aliases out of eight still give exit code 1: one faulty alias is enough.
TEST_F(ComprobarAlias, CadaFallaEnSuLineaBajoSuAlias)
{
    const QString ruta = Escribir(kArchivoConFallas);
    const REjecucion ejecucion = Ejecutar({QStringLiteral("--archivo"), ruta});
    EXPECT_EQ(ejecucion.Estado, 1);
    // The longest name has 18 characters and two blanks follow it, so DRIVER starts at column 20
    // in every row. Reading stops at the first missing value: SIN_DRIVER shows "-" for its server
    // and database although the file gives both. MSSQL in capitals gets the message about the
    // server, while mssql in small letters goes on to read "d" and ends with the general error
    // alone.
    const QString esperado = QStringLiteral("Archivo de alias: ") + ruta + QStringLiteral(R"(
ALIAS               DRIVER  SERVIDOR        BASE DE DATOS  ESTADO
BUENO               PG      127.0.0.1:5432  velkor         correcto
SIN_DRIVER          -       -               -              con fallas
    El alias 'SIN_DRIVER' no posee información del Driver.
    Error al leer el alias "SIN_DRIVER"
MSSQL_SIN_SERVIDOR  MSSQL   -               -              con fallas
    El alias 'MSSQL_SIN_SERVIDOR' no posee información del Servidor.
    Error al leer el alias "MSSQL_SIN_SERVIDOR"
SIN_BASE            PG      s               -              con fallas
    El alias 'SIN_BASE' no posee información de la base de datos.
    Error al leer el alias "SIN_BASE"
mssql sin servidor  mssql   -               d              con fallas
    Error al leer el alias "mssql sin servidor"
VALOR_ERROR         PG      error           d              con fallas
    Error al leer el alias "VALOR_ERROR"
DESCONOCIDO         DB2     s               d              con fallas
    No hay un controlador de base de datos para "DB2".
ORACULO             ORA     -               tns            correcto
8 alias: 2 correctos, 6 con fallas.
)");
    EXPECT_EQ(ejecucion.Salida, esperado);
    // Faults found in the aliases are part of the report and go to the standard output; the error
    // output is kept for runs that give no report.
    EXPECT_EQ(ejecucion.Errores, QString());
}

// A column is padded only up to a width that ordinary values fit in: one very long name among
// many aliases is written whole, unpadded, and does not widen every other row to its length.
TEST_F(ComprobarAlias, UnNombreMuyLargoNoEnsanchaLasDemasFilas)
{
    // The input comes to about 63 000 bytes, which sets the limit below at about 126 000. Padding
    // all 300 short rows to this name's length would take some 15 million characters; padded to 60
    // the whole report needs about 81 000.
    const QString largo(50000, QLatin1Char('L'));
    QByteArray contenido = "[" + largo.toUtf8() + "]\nDriverID=PG\nServer=s\nDataBase=d\n";
    for (int i = 0; i < 300; ++i)
        contenido += QStringLiteral("[ALIAS_%1]\nDriverID=PG\nServer=s\nDataBase=d\n").arg(i).toUtf8();
    const REjecucion ejecucion = Ejecutar({QStringLiteral("--archivo"), Escribir(contenido)});
    EXPECT_EQ(ejecucion.Estado, 0);
    EXPECT_LT(ejecucion.Salida.size(), 2 * contenido.size());
    const QStringList lineas = ejecucion.Salida.split(QLatin1Char('\n'));
    const QString columnas = QStringLiteral("  PG      s         d              correcto");
    EXPECT_TRUE(lineas.contains(largo + columnas));
    // 60 is the widest a name column is padded to: "ALIAS_7" gets 53 blanks, and the heading is
    // padded alike so that it stays over its column.
    EXPECT_TRUE(lineas.contains(QStringLiteral("ALIAS_7").leftJustified(60) + columnas));
    EXPECT_TRUE(lineas.contains(QStringLiteral("ALIAS").leftJustified(60) +
                                QStringLiteral("  DRIVER  SERVIDOR  BASE DE DATOS  ESTADO")));
}

// What the file holds reaches the terminal as text: its control characters, which would retitle
// the window, clear the screen or colour what follows, and its format characters, which would show
// the row reversed, come out as "?"; the columns are as wide as what is shown.
TEST_F(ComprobarAlias, LosCaracteresDeControlLleganComoTexto)
{
    const QString ruta = Escribir("[Mal\x1b]0;T\x07\x1b[2J]\nDriverID=PG\nServer=s\x1b[31m\nDataBase=d\x7f\n");
    const REjecucion ejecucion = Ejecutar({QStringLiteral("--archivo"), ruta});
    EXPECT_EQ(ejecucion.Estado, 0);
    EXPECT_TRUE(ejecucion.Salida.contains(QStringLiteral("Mal?]0;T??[2J  PG      s?[31m    d?"))) << ejecucion.Salida.toStdString();
    // Cleaning the output once more must change nothing, which covers the whole report, the line
    // with the path included, and not just the row checked above.
    EXPECT_EQ(ParaTerminal(ejecucion.Salida), ejecucion.Salida);

    // A bidi override and a tag character, which takes two UTF-16 units.
    const REjecucion formato = Ejecutar({QStringLiteral("--archivo"),
                                         Escribir("[ALIAS\xe2\x80\xaeNUEVO\xf3\xa0\x81\x81]\nDriverID=PG\nServer=s\nDataBase=d\n")});
    EXPECT_EQ(formato.Estado, 0);
    // The tag character is two UTF-16 units but comes out as one "?", so the name shows as 12
    // characters and DRIVER starts at column 14. Widths measured on the raw name, 13 units long,
    // would push the heading one blank too far.
    EXPECT_TRUE(formato.Salida.contains(QStringLiteral("\nALIAS         DRIVER  SERVIDOR  BASE DE DATOS  ESTADO\n"
                                                       "ALIAS?NUEVO?  PG      s         d              correcto\n")))
        << formato.Salida.toStdString();
}

TEST(ParaTerminal, FinesDeLineaYControles)
{
    // Line ends come first: "\n\r", "\r\n" and a lone "\r" each become a single "\n", while a tab
    // stays. C1 controls count as controls too, since 0x9b alone opens a terminal sequence. Marks
    // of direction and of zero width are replaced, but accented letters and an emoji made of two
    // UTF-16 units must pass unchanged.
    const std::pair<QString, QString> casos[] = {
        {"a\n\rb\r\nc\rd\ne", "a\nb\nc\nd\ne"},
        {"tab\tqueda", "tab\tqueda"},
        {QStringLiteral("esc\x1b[2J bel\x07 nul") + QChar(0) + "del\x7f", "esc?[2J bel? nul?del?"},
        {QStringLiteral("c1 ") + QChar(0x9b) + "31m " + QChar(0x85), "c1 ?31m ?"},
        {"ñandú ✓ 😀", "ñandú ✓ 😀"},
        {QStringLiteral("fila ") + QChar(0x202e) + "al revés" + QChar(0x202c), "fila ?al revés?"},
        {QStringLiteral("aislada ") + QChar(0x2067) + "x" + QChar(0x2069) + " cero" + QChar(0x200b) + QChar(0xfeff),
         "aislada ?x? cero??"},
        {QStringLiteral("etiqueta ") + QString::fromUcs4(U"\U000E0041") + "fin", "etiqueta ?fin"},
    };
    for (const auto &[texto, esperado] : casos)
        EXPECT_EQ(ParaTerminal(texto), esperado) << texto.toStdString();
}

TEST_F(ComprobarAlias, JsonConLasMismasFallas)
{
    const QString ruta = Escribir(kArchivoConFallas);
    // The path is given here as --archivo=path, where the text tests pass it as a separate
    // argument, so both spellings are covered.
    const REjecucion ejecucion = Ejecutar({QStringLiteral("--json"), QStringLiteral("--archivo=") + ruta});
    EXPECT_EQ(ejecucion.Estado, 1);
    const QJsonObject informe = Json(ejecucion);
    EXPECT_EQ(informe[QStringLiteral("archivo")].toString(), ruta);
    EXPECT_FALSE(informe[QStringLiteral("correcto")].toBool());
    EXPECT_EQ(informe[QStringLiteral("alias")].toArray().size(), 8);

    const QJsonObject bueno = AliasJson(informe, QStringLiteral("BUENO"));
    EXPECT_TRUE(bueno[QStringLiteral("correcto")].toBool());
    EXPECT_EQ(bueno[QStringLiteral("driver")].toString(), QStringLiteral("PG"));
    EXPECT_EQ(bueno[QStringLiteral("servidor")].toString(), QStringLiteral("127.0.0.1:5432"));
    EXPECT_EQ(bueno[QStringLiteral("baseDatos")].toString(), QStringLiteral("velkor"));
    // The "conexion" object belongs to runs with --conectar. Its absence tells a reader of the
    // report that nothing was tried, which differs from a failed connection.
    EXPECT_FALSE(bueno.contains(QStringLiteral("conexion")));
    EXPECT_TRUE(AliasJson(informe, QStringLiteral("ORACULO"))[QStringLiteral("correcto")].toBool());

    // Each list must match in full and in order: the particular fault first, then the general one.
    // An unknown driver gives its own message alone, and the small-letter mssql and the value
    // "error" give the general one alone.
    const std::pair<const char *, QStringList> casos[] = {
        {"SIN_DRIVER",
         {QStringLiteral("El alias 'SIN_DRIVER' no posee información del Driver."),
          QStringLiteral("Error al leer el alias \"SIN_DRIVER\"")}},
        {"MSSQL_SIN_SERVIDOR",
         {QStringLiteral("El alias 'MSSQL_SIN_SERVIDOR' no posee información del Servidor."),
          QStringLiteral("Error al leer el alias \"MSSQL_SIN_SERVIDOR\"")}},
        {"SIN_BASE",
         {QStringLiteral("El alias 'SIN_BASE' no posee información de la base de datos."),
          QStringLiteral("Error al leer el alias \"SIN_BASE\"")}},
        {"mssql sin servidor", {QStringLiteral("Error al leer el alias \"mssql sin servidor\"")}},
        {"VALOR_ERROR", {QStringLiteral("Error al leer el alias \"VALOR_ERROR\"")}},
        {"DESCONOCIDO", {QStringLiteral("No hay un controlador de base de datos para \"DB2\".")}},
    };
    for (const auto &[nombre, fallas] : casos) {
        const QJsonObject alias = AliasJson(informe, QString::fromUtf8(nombre));
        EXPECT_EQ(Fallas(alias), fallas) << nombre;
        EXPECT_FALSE(alias[QStringLiteral("correcto")].toBool()) << nombre;
    }
}

TEST_F(ComprobarAlias, ArchivoCorrectoTerminaEnCero)
{
    // Both are borderline but accepted: an empty Server is enough for PG, and "oracle" in small
    // letters is a known driver that needs no Server at all.
    const QString ruta = Escribir("[UNO]\nDriverID=PG\nServer=\nDataBase=a\n[DOS]\nDriverID=oracle\nDataBase=b\n");
    const REjecucion ejecucion = Ejecutar({QStringLiteral("--archivo"), ruta});
    EXPECT_EQ(ejecucion.Estado, 0);
    EXPECT_TRUE(ejecucion.Salida.endsWith(QStringLiteral("2 alias: 2 correctos, 0 con fallas.\n")))
        << ejecucion.Salida.toStdString();
    EXPECT_TRUE(
        Json(Ejecutar({QStringLiteral("--archivo"), ruta, QStringLiteral("--json")}))[QStringLiteral("correcto")]
            .toBool());
}

TEST_F(ComprobarAlias, ArchivoSinAliasEsUnaFallaDelArchivo)
{
    // A key ahead of any section belongs to no alias, so the file can be read but holds none. That
    // ends in 1, as faults do, and not in the 2 of a file that cannot be read.
    const QString ruta = Escribir("; sin secciones\nDriverID=PG\n");
    const REjecucion texto = Ejecutar({QStringLiteral("--archivo"), ruta});
    EXPECT_EQ(texto.Estado, 1);
    EXPECT_TRUE(
        texto.Salida.contains(QStringLiteral("Error al cargar la información de conexiones.\n"
                                             "No se hallaron alias de conexión.\nVerifique su configuración.\n")))
        << texto.Salida.toStdString();
    const QJsonObject informe = Json(Ejecutar({QStringLiteral("--archivo"), ruta, QStringLiteral("--json")}));
    // JSON keeps the message as the launcher words it, with "\n\r" between its lines; the text
    // report above shows the same breaks as a plain "\n".
    EXPECT_EQ(Fallas(informe),
              QStringList{QStringLiteral("Error al cargar la información de conexiones.\n\r"
                                         "No se hallaron alias de conexión.\n\rVerifique su configuración.")});
}

// A path that names no file the launcher would read: missing, a folder, a named pipe (which must
// not hang the program).
TEST_F(ComprobarAlias, ArchivoQueNoSeLeeTerminaEnDos)
{
    const QString carpeta = fCarpeta.filePath(QStringLiteral("carpeta"));
    QDir().mkpath(carpeta);
    const QString tuberia = fCarpeta.filePath(QStringLiteral("tuberia"));
    // Opening a pipe for reading blocks until something opens it for writing, and nothing here
    // does. A program that simply opened it would hang until Terminar's limit.
    CrearFifo(tuberia);
    const std::pair<QString, QString> casos[] = {
        {fCarpeta.filePath(QStringLiteral("no_existe.ini")),
         QStringLiteral("Falta el archivo de conexiones. \nVerifique su configuración.\n")},
        {carpeta, QStringLiteral("Falta el archivo de conexiones. \nVerifique su configuración.\n")},
        {tuberia,
         QStringLiteral(
             "No se puede leer el archivo de conexiones \"%1\": no es un archivo regular legible de hasta 64 MiB.\n")
             .arg(tuberia)},
    };
    for (const auto &[ruta, mensaje] : casos) {
        const REjecucion texto = Ejecutar({QStringLiteral("--archivo"), ruta});
        EXPECT_EQ(texto.Estado, 2) << ruta.toStdString();
        EXPECT_EQ(texto.Salida, QString());
        // As text, the path and the reason go to the error output and the standard output stays
        // empty. With --json the same reason travels in the "error" member on the standard output,
        // so a reader of JSON finds it in the usual place.
        EXPECT_EQ(texto.Errores, QStringLiteral("Archivo de alias: ") + ruta + QLatin1Char('\n') + mensaje);
        const REjecucion json = Ejecutar({QStringLiteral("--json"), QStringLiteral("--archivo"), ruta});
        EXPECT_EQ(json.Estado, 2);
        const QJsonObject informe = Json(json);
        EXPECT_EQ(informe[QStringLiteral("archivo")].toString(), ruta);
        EXPECT_FALSE(informe[QStringLiteral("correcto")].toBool());
        // Turns the expected text into its JSON form: the final line end is dropped and the inner
        // break becomes "\n\r" again. The pipe's message has no line starting with "Verifique", so
        // it only loses its end.
        EXPECT_EQ(informe[QStringLiteral("error")].toString(),
                  QString(mensaje).chopped(1).replace(QStringLiteral("\nVerifique"), QStringLiteral("\n\rVerifique")));
    }
}

TEST_F(ComprobarAlias, SinOpcionLeeElArchivoDeLaInstalacion)
{
    // Without --archivo the program looks for Version/Conexiones.ini under the installation's
    // RaizVelkor, so the file is placed exactly there.
    EscribirArchivo(fCarpeta.filePath(QStringLiteral("velkor/Version/Conexiones.ini")),
                    "[UNO]\nDriverID=PG\nServer=s\nDataBase=a\n");
    const QString instalacion = EscribirInstalacion(fCarpeta, fCarpeta.filePath(QStringLiteral("velkor")), 15);
    const REjecucion ejecucion = Ejecutar({}, {}, instalacion);
    EXPECT_EQ(ejecucion.Estado, 0);
    EXPECT_TRUE(ejecucion.Salida.startsWith(QStringLiteral("Archivo de alias: ") +
                                            fCarpeta.filePath(QStringLiteral("velkor/Version/Conexiones.ini")) +
                                            QLatin1Char('\n')))
        << ejecucion.Salida.toStdString();

    // Points the installation at a root that does not exist. The default path then gives the same
    // error and exit code 2 as a missing file named by hand.
    const REjecucion sinArchivo =
        Ejecutar({}, {}, EscribirInstalacion(fCarpeta, fCarpeta.filePath(QStringLiteral("otra")), 15));
    EXPECT_EQ(sinArchivo.Estado, 2);
    EXPECT_TRUE(sinArchivo.Errores.contains(QStringLiteral("Falta el archivo de conexiones.")));
}

TEST_F(ComprobarAlias, OpcionesYAyuda)
{
    const REjecucion ayuda = Ejecutar({QStringLiteral("--help")});
    EXPECT_EQ(ayuda.Estado, 0);
    EXPECT_TRUE(ayuda.Salida.startsWith(QStringLiteral("Uso: ComprobarAlias"))) << ayuda.Salida.toStdString();
    EXPECT_TRUE(ayuda.Salida.contains(QStringLiteral("Estado de salida:")));

    // There is no --clave option: the tests hand the password over through the variable or the
    // terminal. An empty value after "=" counts as missing, and so does one whose place is taken
    // by another option.
    const std::pair<QStringList, QString> casos[] = {
        {{QStringLiteral("--clave"), QStringLiteral("x")},
         QStringLiteral("Opción desconocida: --clave. Use --help para ver las opciones.\n")},
        {{QStringLiteral("--conectar")},
         QStringLiteral("Falta el valor de la opción --conectar. Use --help para ver las opciones.\n")},
        {{QStringLiteral("--archivo=")},
         QStringLiteral("Falta el valor de la opción --archivo. Use --help para ver las opciones.\n")},
        // The next option is no value: it stays an option.
        {{QStringLiteral("--conectar"), QStringLiteral("--json"), QStringLiteral("--archivo"), QStringLiteral("x.ini")},
         QStringLiteral("Falta el valor de la opción --conectar. Use --help para ver las opciones.\n")},
        {{QStringLiteral("--archivo"), QStringLiteral("--json")},
         QStringLiteral("Falta el valor de la opción --archivo. Use --help para ver las opciones.\n")},
    };
    for (const auto &[argumentos, mensaje] : casos) {
        // Wrong arguments end in 2 before any report is begun, so nothing may appear on the
        // standard output.
        const REjecucion ejecucion = Ejecutar(argumentos);
        EXPECT_EQ(ejecucion.Estado, 2) << argumentos.join(' ').toStdString();
        EXPECT_EQ(ejecucion.Errores, mensaje);
        EXPECT_EQ(ejecucion.Salida, QString());
    }
}

// A report that does not reach its destination whole is no report: a full disk must not pass for
// a checked file.
TEST_F(ComprobarAlias, UnInformeQueNoSePuedeEscribirTerminaEnDos)
{
    const QString ruta = Escribir("[BUENO]\nDriverID=PG\nServer=127.0.0.1:5432\nDataBase=velkor\n");
    for (const QStringList &argumentos : {QStringList{QStringLiteral("--archivo"), ruta},
                                          QStringList{QStringLiteral("--archivo"), ruta, QStringLiteral("--json")},
                                          QStringList{QStringLiteral("--help")}}) {
        QProcess proceso;
        // Every write to /dev/full fails for lack of space. Output that fits in a buffer meets
        // that error only when it is flushed, so the program has to check the flush as well as the
        // writes. Without the failure these three runs would end in 0.
        proceso.setStandardOutputFile(QStringLiteral("/dev/full"));
        proceso.start(Programa(), argumentos);
        ASSERT_TRUE(proceso.waitForFinished(20000));
        EXPECT_EQ(proceso.exitCode(), 2) << argumentos.join(' ').toStdString();
        EXPECT_EQ(QString::fromUtf8(proceso.readAllStandardError()),
                  QStringLiteral("No se pudo escribir el informe en la salida estándar.\n"));
    }
}

// The password is asked for only when some alias is to be connected with it: a file of faulty
// aliases, or of none, gets its report and its exit code without one.
TEST_F(ComprobarAlias, SinAliasQueProbarNoPideLaClave)
{
    const QString instalacion = EscribirInstalacion(fCarpeta, fCarpeta.path(), 2);
    // With --conectar each row gains a state and a time, here "sin probar" and "-". Such an alias
    // counts as faulty and not as one without connection, hence the final 0. Only the end of the
    // report is compared, so the row of SIN_DRIVER does not appear here.
    const std::pair<QByteArray, QString> casos[] = {
        {"[SIN_DRIVER]\nServer=s\nDataBase=d\n[DESCONOCIDO]\nDriverID=DB2\nServer=s\nDataBase=d\n",
         QStringLiteral("DESCONOCIDO  DB2     s         d              con fallas  sin probar  -\n"
                        "    No hay un controlador de base de datos para \"DB2\".\n"
                        "2 alias: 0 correctos, 2 con fallas, 0 sin conexión.\n")},
        {"; sin secciones\n", QStringLiteral("No se hallaron alias de conexión.\nVerifique su configuración.\n"
                                             "0 alias: 0 correctos, 0 con fallas, 0 sin conexión.\n")},
    };
    for (const auto &[contenido, esperado] : casos) {
        // Nothing could answer a request for the password here, and asking would end in 2 with an
        // error. Exit code 1 and an empty error output therefore show that it was not asked for.
        const REjecucion ejecucion = EjecutarSinTerminal(
            {QStringLiteral("--archivo"), Escribir(contenido), QStringLiteral("--conectar"), QStringLiteral("alguien")},
            instalacion);
        EXPECT_EQ(ejecucion.Estado, 1) << contenido.toStdString();
        EXPECT_TRUE(ejecucion.Salida.endsWith(esperado)) << ejecucion.Salida.toStdString();
        EXPECT_EQ(ejecucion.Errores, QString());
    }
}

// Ctrl+C at the password request gives the terminal its echo back before it ends the program.
// The shell itself ignores the signal, so that it goes on and shows the terminal's settings.
// One that is ignored for the program too only ends the reading.
TEST_F(ComprobarAlias, CtrlCEnLaClaveDevuelveElEco)
{
    // The alias has to be free of faults, or the password would not be asked for. Its server does
    // not matter, since both cases end at the request.
    const QString ruta = Escribir("[UNO]\nDriverID=PG\nServer=127.0.0.1:1\nDataBase=a\n");
    const QString instalacion = EscribirInstalacion(fCarpeta, fCarpeta.path(), 2);
    const QString programa = OrdenShell({Programa(), QStringLiteral("--archivo"), ruta, QStringLiteral("--conectar"),
                                         QStringLiteral("alguien")});
    // In the first case the subshell gives the signal its default action back and exec puts the
    // program in its place; a death by signal 2 is reported as 128 + 2 = 130. In the second the
    // program inherits the ignored signal, so it lives on and says that the reading was
    // interrupted.
    const std::pair<QString, QString> casos[] = {
        {QStringLiteral("trap '' INT; (trap - INT; exec %1)").arg(programa), QStringLiteral("estado=130")},
        {QStringLiteral("trap '' INT; %1").arg(programa),
         QStringLiteral("Se interrumpió la lectura de la contraseña.")},
    };
    for (const auto &[orden, esperado] : casos) {
        QProcess terminal;
        // The exit code is printed directly after the program because any other command would
        // replace $?. stty then shows how the program left the terminal.
        IniciarEnTerminal(terminal, orden + QStringLiteral("; echo estado=$?; stty -a"), instalacion,
                          QStringLiteral("alguien"));
        // This is the byte that Ctrl+C sends. The terminal turns it into the interrupt signal for
        // its whole foreground group, the shell included.
        terminal.write("\x03");
        const REjecucion ejecucion = Terminar(terminal);
        EXPECT_TRUE(ejecucion.Salida.contains(esperado)) << ejecucion.Salida.toStdString();
        // Looks for "echo" as a word of its own: stty writes "-echo" when it is off, and "echoe"
        // or "echok" are other settings.
        EXPECT_TRUE(ejecucion.Salida.contains(QRegularExpression(QStringLiteral("(^|\\s)echo(\\s|;|$)"))))
            << ejecucion.Salida.toStdString();
    }
}

// --conectar against the tests' server: a user of its own with a right and a wrong password, a
// port where nothing listens and one where nothing answers.
class ConectarAlias : public ::testing::Test
{
protected:
    // The order matters: the database must exist before its user, and the silent server must
    // listen before its port goes into the alias file. A skip here keeps the test's body from
    // running.
    void SetUp() override
    {
        if (!HayServidorPostgres())
            GTEST_SKIP() << "ARVELO_PG_HOST vacío: sin servidor PostgreSQL de pruebas";
        fBase = std::make_unique<TBasePostgres>();
        fBase->CrearUsuario(fUsuario, fClave);
        ASSERT_TRUE(fCallado.listen(QHostAddress::LocalHost));
        fCerrado = PuertoCerrado();
        fArchivo = fCarpeta.filePath(QStringLiteral("Conexiones.ini"));
        // %3 is used twice: the closed and the silent alias name the same database as the good
        // one, so only the server can make them fail.
        EscribirArchivo(fArchivo,
                        QStringLiteral("[PRUEBA]\n%1[CERRADO]\nDriverID=PG\nServer=127.0.0.1:%2\nDataBase=%3\n"
                                       "[CALLADO]\nDriverID=pg\nServer=127.0.0.1:%4\nDataBase=%3\n")
                            .arg(fBase->LineasAlias())
                            .arg(fCerrado)
                            .arg(fBase->Nombre())
                            .arg(fCallado.serverPort())
                            .toUtf8());
        fInstalacion = EscribirInstalacion(fCarpeta, fCarpeta.path(), kSegundosLimite);
    }

    // A port that was free a moment ago: listened on and closed again.
    static quint16 PuertoCerrado()
    {
        QTcpServer servidor;
        EXPECT_TRUE(servidor.listen(QHostAddress::LocalHost));
        // The port is read while the server still listens; its destructor then closes it. A
        // connection to it is refused at once instead of waiting for the limit.
        return servidor.serverPort();
    }

    QStringList Argumentos() const
    {
        // --json must stay last: the test that wants the text report drops it with removeLast.
        return {QStringLiteral("--archivo"), fArchivo, QStringLiteral("--conectar"), fUsuario,
                QStringLiteral("--json")};
    }

    // Checks both outputs, since the password could slip into an error message as easily as into
    // the report.
    void SinClave(const REjecucion &ejecucion) const
    {
        EXPECT_FALSE(ejecucion.Salida.contains(fClave));
        EXPECT_FALSE(ejecucion.Errores.contains(fClave));
    }

    static constexpr int kSegundosLimite = 2;
    // Created in SetUp once a server is known to be there, so it stays null in a skipped test.
    std::unique_ptr<TBasePostgres> fBase;
    QTemporaryDir fCarpeta;
    // Takes connections and never answers, so the client waits for the limit.
    QTcpServer fCallado;
    quint16 fCerrado = 0;
    QString fArchivo;
    QString fInstalacion;
    const QString fUsuario = NombreUnico(QLatin1Char('u'));
    const QString fClave = QStringLiteral("Cl4ve-") + NombreUnico(QLatin1Char('p'));
};

TEST_F(ConectarAlias, ConectaConLaClaveBuenaYNoConLaMala)
{
    const REjecucion buena = Ejecutar(Argumentos(), fClave, fInstalacion);
    // PRUEBA connects, but the closed and the silent alias do not, and one failed connection is
    // enough for exit code 1.
    EXPECT_EQ(buena.Estado, 1) << "two aliases do not connect";
    SinClave(buena);
    const QJsonObject informe = Json(buena);
    const QJsonObject prueba = AliasJson(informe, QStringLiteral("PRUEBA"))[QStringLiteral("conexion")].toObject();
    EXPECT_TRUE(prueba[QStringLiteral("conectado")].toBool());
    EXPECT_EQ(prueba[QStringLiteral("error")].toString(), QString());
    EXPECT_TRUE(AliasJson(informe, QStringLiteral("PRUEBA"))[QStringLiteral("correcto")].toBool());

    const QJsonObject cerrado = AliasJson(informe, QStringLiteral("CERRADO"))[QStringLiteral("conexion")].toObject();
    EXPECT_FALSE(cerrado[QStringLiteral("conectado")].toBool());
    EXPECT_TRUE(cerrado[QStringLiteral("error")].toString().contains(QString::number(fCerrado)))
        << cerrado[QStringLiteral("error")].toString().toStdString();

    // The wrong password contains the right one, so SinClave also finds it if the rejected
    // password is repeated in a message.
    const REjecucion mala = Ejecutar(Argumentos(), QStringLiteral("otra-") + fClave, fInstalacion);
    EXPECT_EQ(mala.Estado, 1);
    SinClave(mala);
    const QJsonObject rechazo = AliasJson(Json(mala), QStringLiteral("PRUEBA"))[QStringLiteral("conexion")].toObject();
    EXPECT_FALSE(rechazo[QStringLiteral("conectado")].toBool());
    // A rejected login names the user, which tells it apart from a server that could not be
    // reached.
    EXPECT_TRUE(rechazo[QStringLiteral("error")].toString().contains(fUsuario))
        << rechazo[QStringLiteral("error")].toString().toStdString();
}

TEST_F(ConectarAlias, SoloElAliasQueConectaTerminaEnCero)
{
    // Replaces the three aliases of SetUp with the one that connects, since the other two would
    // keep the exit code at 1.
    EscribirArchivo(fArchivo, (QStringLiteral("[PRUEBA]\n") + fBase->LineasAlias()).toUtf8());
    QStringList argumentos = Argumentos();
    argumentos.removeLast();
    const REjecucion ejecucion = Ejecutar(argumentos, fClave, fInstalacion);
    EXPECT_EQ(ejecucion.Estado, 0) << ejecucion.Salida.toStdString();
    SinClave(ejecucion);
    // The time is written in seconds with a decimal comma and three decimals, such as 0,012 s. The
    // dot does not match a line end, so all of it must stand in PRUEBA's own row.
    EXPECT_TRUE(ejecucion.Salida.contains(
        QRegularExpression(QStringLiteral("\nPRUEBA .* correcto  conectado  \\d+,\\d{3} s\n"))))
        << ejecucion.Salida.toStdString();
    EXPECT_TRUE(ejecucion.Salida.endsWith(QStringLiteral("1 alias: 1 correctos, 0 con fallas, 0 sin conexión.\n")));
}

// The silent server holds the client until the installation's limit; meanwhile the process's
// command line and its core dump limit are looked at: the password it holds shows in neither.
TEST_F(ConectarAlias, ServidorMudoTerminaAlLimiteYLaClaveNoQuedaALaVista)
{
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("ARVELO_CLAVE"), fClave);
    entorno.insert(QStringLiteral("ARVELO_INSTALACION"), fInstalacion);
    QProcess proceso;
    proceso.setProcessEnvironment(entorno);
    QElapsedTimer reloj;
    reloj.start();
    // Started with core dumps allowed, as far as the system lets: the program itself turns them off.
    proceso.start(QStringLiteral("bash"),
                  QStringList{QStringLiteral("-c"),
                              QStringLiteral("ulimit -c unlimited 2>/dev/null || ulimit -c \"$(ulimit -H -c)\"; exec \"$@\""),
                              QStringLiteral("bash"), Programa()} +
                      Argumentos());
    ASSERT_TRUE(proceso.waitForStarted());
    // exec keeps the process number, so this folder describes bash first and the checker
    // afterwards.
    const QString carpetaProceso = QStringLiteral("/proc/%1/").arg(proceso.processId());
    const QString ejecutable = QFileInfo(Programa()).canonicalFilePath();
    // The system names the new program a moment before it sets its arguments in place.
    QByteArray argumentos;
    // bash's own command line holds --conectar as well, so the link to the executable is checked
    // first and the arguments are read only once it names the checker. waitForFinished is both the
    // pause and what lets QProcess notice an early end; without it the loop could run for ever.
    while (proceso.state() == QProcess::Running &&
           (QFileInfo(carpetaProceso + QStringLiteral("exe")).symLinkTarget() != ejecutable ||
            !(argumentos = LeerArchivo(carpetaProceso + QStringLiteral("cmdline"))).contains("--conectar")))
        proceso.waitForFinished(10);
    // Finding the user proves that the checker's arguments were really read; without that, the
    // absence of the password would prove nothing.
    EXPECT_TRUE(argumentos.contains(fUsuario.toUtf8())) << argumentos.toStdString();
    EXPECT_FALSE(argumentos.contains(fClave.toUtf8()));
    // The program turns them off first thing; until then the limit is the one it was started with.
    const QRegularExpression volcados(QStringLiteral("^Max core file size +(\\S+) +(\\S+)"),
                                      QRegularExpression::MultilineOption);
    QString limiteVolcados;
    // There is time for this because the silent alias holds the program for about 2 s. Until the
    // line can be read both captures are empty, which gives a single blank and another turn. A
    // program that ends without lowering the limit leaves the last value read, and the check below
    // fails.
    while (proceso.state() == QProcess::Running && limiteVolcados != QLatin1String("0 0")) {
        const QRegularExpressionMatch volcado =
            volcados.match(QString::fromLatin1(LeerArchivo(carpetaProceso + QStringLiteral("limits"))));
        limiteVolcados = volcado.captured(1) + QLatin1Char(' ') + volcado.captured(2);
        proceso.waitForFinished(10);
    }
    EXPECT_EQ(limiteVolcados, QStringLiteral("0 0"));
    const REjecucion ejecucion = Terminar(proceso);
    EXPECT_EQ(ejecucion.Estado, 1);
    SinClave(ejecucion);
    const QJsonObject callado =
        AliasJson(Json(ejecucion), QStringLiteral("CALLADO"))[QStringLiteral("conexion")].toObject();
    EXPECT_FALSE(callado[QStringLiteral("conectado")].toBool());
    EXPECT_FALSE(callado[QStringLiteral("error")].toString().isEmpty());
    // Well below the launcher's default of 15 s: the installation's 2 s held.
    const qint64 limite = (kSegundosLimite + 3) * 1000;
    // With a limit of 2 s the wait must last from 1000 ms to less than 5000 ms, and the whole run
    // less than 10 000 ms. The lower bound shows that the client really waited and was not refused
    // at once.
    EXPECT_GE(callado[QStringLiteral("milisegundos")].toInteger(), (kSegundosLimite - 1) * 1000);
    EXPECT_LT(callado[QStringLiteral("milisegundos")].toInteger(), limite);
    EXPECT_LT(reloj.elapsed(), limite + 5000);
}

// On a terminal the password is asked for and typed without echo: what the terminal shows holds
// the request and never the password. `script` gives the program a terminal of its own.
TEST_F(ConectarAlias, ClaveDeLaTerminalSinEco)
{
    EscribirArchivo(fArchivo, (QStringLiteral("[PRUEBA]\n") + fBase->LineasAlias()).toUtf8());
    QProcess terminal;
    const QStringList orden{Programa(), QStringLiteral("--archivo"), fArchivo, QStringLiteral("--conectar"), fUsuario};
    const QByteArray mostrado = IniciarEnTerminal(terminal, OrdenShell(orden), fInstalacion, fUsuario);
    // The line end finishes the entry, as the Enter key would.
    terminal.write(fClave.toUtf8() + '\n');
    const REjecucion ejecucion = Terminar(terminal);
    // The request was read by IniciarEnTerminal and the rest by Terminar, so the two are joined:
    // the password must be absent from the whole session, not just from its end.
    const QString todo = QString::fromUtf8(mostrado) + ejecucion.Salida;
    EXPECT_EQ(ejecucion.Estado, 0) << todo.toStdString();
    EXPECT_FALSE(todo.contains(fClave)) << todo.toStdString();
    EXPECT_TRUE(todo.contains(QStringLiteral("correcto  conectado"))) << todo.toStdString();
}

// Without a terminal and without the variable there is nowhere to take the password from.
TEST_F(ConectarAlias, SinTerminalNiVariableTerminaEnDos)
{
    // Here PRUEBA is free of faults and would be connected, so the password is needed and its
    // absence ends the run with 2. Because of --json the reason is read from the standard output.
    const REjecucion ejecucion = EjecutarSinTerminal(Argumentos(), fInstalacion);
    EXPECT_EQ(ejecucion.Estado, 2);
    EXPECT_EQ(Json(ejecucion)[QStringLiteral("error")].toString(),
              QStringLiteral("No hay una terminal donde pedir la contraseña: désela en la variable ARVELO_CLAVE."));
}
} // namespace
