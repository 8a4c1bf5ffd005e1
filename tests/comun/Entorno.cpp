/*
 * Sets up the world the tests run in: environment variables, files on disk, child processes and a
 * small mounted file system. PrepararEntornoPruebas changes the process environment, which the
 * programs started later through Ejecutar inherit. The file helpers stop the whole run with qFatal
 * when they cannot prepare something, while ProbarEnEspacio and Montar return a reason instead, so
 * the test can skip. A TDiscoPequeno must be mounted with Montar before it is filled or made
 * read-only.
 */
#include "comun/Entorno.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <gtest/gtest.h>

QString DriverOdbcPrueba() { return QStringLiteral("PostgreSQL Unicode"); }

int Ejecutar(const QString &programa, const QStringList &argumentos, QString *salida)
{
    QProcess proceso;
    proceso.setProcessChannelMode(QProcess::MergedChannels);
    proceso.start(programa, argumentos);
    // Also false when the program could not be started, so that gives -1 too; salida is then left
    // untouched.
    if (!proceso.waitForFinished(100000))
        return -1;
    if (salida)
        *salida = QString::fromLocal8Bit(proceso.readAll());
    return proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
}

std::optional<std::string> ProbarEnEspacio(const QString &opcion, const QString &comandos, const QStringList &argumentos,
                                           const char *variable, const QByteArray &valor)
{
    const ::testing::TestInfo &prueba = *::testing::UnitTest::GetInstance()->current_test_info();
    const QString filtro = QStringLiteral("--gtest_filter=%1.%2")
                               .arg(QString::fromLatin1(prueba.test_suite_name()), QString::fromLatin1(prueba.name()));
    qputenv(variable, valor);
    QString salida;
    // The shell receives the test binary as $0 and argumentos from $1 on. The exec replaces the
    // shell, so the exit code is the test's own. The "||" sees only the status comandos ends with,
    // so several commands need "&&" between them for an early failure to give 77.
    const int codigo = Ejecutar(QStringLiteral("unshare"),
                                QStringList{opcion, QStringLiteral("sh"), QStringLiteral("-c"),
                                            comandos + QStringLiteral(" || exit 77; exec \"$0\" ") + filtro,
                                            QCoreApplication::applicationFilePath()} +
                                    argumentos,
                                &salida);
    qunsetenv(variable);
    if (codigo == 77)
        return salida.toStdString();
    EXPECT_EQ(codigo, 0) << salida.toStdString();
    // Exit code 0 is not enough: a filter that matches no test, or a child that skips, also ends
    // with 0 but reports 0 tests passed.
    EXPECT_TRUE(salida.contains(QLatin1String("[  PASSED  ] 1 test"))) << salida.toStdString();
    return std::nullopt;
}

// Debian registers psqlODBC with its communication log on, which leaves a file in /tmp for every
// process that connects: the tests name the drivers in an ODBC configuration of their own. FreeTDS,
// the installation's SQL Server driver, reads a configuration of the tests' own as well: left to
// choose its protocol version, as Debian leaves it.
static void PrepararOdbc(const QTemporaryDir &carpeta)
{
    EscribirArchivo(carpeta.filePath(QStringLiteral("odbcinst.ini")),
                    "[" + DriverOdbcPrueba().toUtf8() + "]\nDriver=psqlodbcw.so\nDebug=0\nCommLog=0\n"
                    "[FreeTDS]\nDriver=libtdsodbc.so\n");
    // ODBCSYSINI names the folder that holds odbcinst.ini, whereas FREETDSCONF below names the
    // file itself.
    qputenv("ODBCSYSINI", QFile::encodeName(carpeta.path()));
    EscribirArchivo(carpeta.filePath(QStringLiteral("freetds.conf")), "[global]\ntds version = auto\n");
    qputenv("FREETDSCONF", QFile::encodeName(carpeta.filePath(QStringLiteral("freetds.conf"))));
}

void PrepararEntornoPruebas()
{
    // Static, so the folders outlive this call and the paths put in the environment stay valid
    // until the process ends.
    static QTemporaryDir carpetaUsuario;
    static QTemporaryDir carpetaOdbc;
    if (qEnvironmentVariableIsEmpty("ARVELO_INSTALACION"))
        qputenv("ARVELO_INSTALACION", QFile::encodeName(CarpetaBinarios() + QStringLiteral("/instalacion.ini")));
    qputenv("LOCALAPPDATA", QFile::encodeName(carpetaUsuario.path()));
    PrepararOdbc(carpetaOdbc);
}

void EscribirArchivo(const QString &ruta, const QByteArray &contenido)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("No se pudo escribir %s", qPrintable(ruta));
    archivo.write(contenido);
}

// A file that cannot be opened gives the same empty result as an empty one.
QByteArray LeerArchivo(const QString &ruta)
{
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

void CrearFifo(const QString &ruta)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    if (QProcess::execute(QStringLiteral("mkfifo"), {ruta}) != 0)
        qFatal("No se pudo crear la tubería %s", qPrintable(ruta));
}

void CrearArchivoDisperso(const QString &ruta, const QByteArray &contenido, qint64 tamano)
{
    EscribirArchivo(ruta, contenido);
    if (!QFile::resize(ruta, tamano))
        qFatal("No se pudo agrandar %s", qPrintable(ruta));
}

TDiscoPequeno::~TDiscoPequeno()
{
    // fRuta is set only after a successful mount. This body runs before fCarpeta is destroyed, so
    // the folder is unmounted before its removal.
    if (!fRuta.isEmpty())
        QProcess::execute(QStringLiteral("umount"), {fRuta});
}

std::optional<std::string> TDiscoPequeno::Montar()
{
    QTemporaryFile sonda;
    if (!sonda.open() || QFileInfo(sonda).ownerId() != 0)
        return "mounting a small tmpfs needs root (CI runs the tests as root)";
    if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                    QStringLiteral("size=256k"), QStringLiteral("arvelo"), fCarpeta.path()})
        != 0)
        return "this machine does not let the test mount a tmpfs";
    fRuta = fCarpeta.path();
    return std::nullopt;
}

void TDiscoPequeno::Llenar() const
{
    QFile relleno(fRuta + QStringLiteral("/relleno"));
    if (!relleno.open(QIODevice::WriteOnly))
        qFatal("No se pudo crear %s", qPrintable(relleno.fileName()));
    const QByteArray bloque(512, 'r');
    // The flush matters: QFile buffers small writes, so write alone would succeed on a full disk.
    // Single bytes then take any room too small for a block of 512.
    while (relleno.write(bloque) == bloque.size() && relleno.flush()) {
    }
    while (relleno.write("r", 1) == 1 && relleno.flush()) {
    }
}

bool TDiscoPequeno::SoloLectura() const
{
    return QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), fRuta}) == 0;
}

QString CarpetaBinarios() { return QStringLiteral(ARVELO_DIR_BIN); }

RServidorPrueba ServidorPostgres()
{
    // Read afresh at each call; an unset or non-numeric port gives 0.
    return {qEnvironmentVariable("ARVELO_PG_HOST"), qEnvironmentVariableIntValue("ARVELO_PG_PORT"),
            qEnvironmentVariable("ARVELO_PG_USER"), qEnvironmentVariable("ARVELO_PG_PASSWORD")};
}
