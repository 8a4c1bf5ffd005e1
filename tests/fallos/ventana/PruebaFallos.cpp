#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <functional>

#include "comun/BasesPrueba.h"
#include "comun/Entorno.h"
#include "comun/Mensajes.h"
#include "comun/SuitePrueba.h"
#include "launcher/TComboAlias.h"
#include "launcher/TFrmArvelo.h"
#include "settings/TKXmlIniFile.h"

namespace {
class TEntornoFallos : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const QString modulos = TSuitePrueba::Preparar().Raiz() + QStringLiteral("GGen/bin1/");
        QDir().mkpath(modulos);
        // QFile::copy does not overwrite, so a module already in place is kept. The tests that
        // press the run button name this module.
        QFile::copy(CarpetaBinarios() + QStringLiteral("/XGNPRUEBA.qmod"), modulos + QStringLiteral("XGNPRUEBA.qmod"));
    }
};
const auto *const kEntorno = ::testing::AddGlobalTestEnvironment(new TEntornoFallos);

// One value for each position, so a saved file can be checked for the server, the alias, the user
// and the extra parameters.
const QStringList kParametros = {"XGNPRUEBA", "TCP", "Demo", "srv-1", "usr1", "pw1", "7DSSSSSSSSS", "par=1"};

const QString kSalirSinGuardar = QStringLiteral("¿Desea salir sin guardar las opciones?");

// The system's own text for the error code, so the expected messages follow the C library and its
// language instead of a fixed wording.
QString TextoError(int codigo) { return QString::fromLocal8Bit(std::strerror(codigo)); }

QStringList Entradas(const QComboBox &caja)
{
    QStringList entradas;
    for (int i = 0; i < caja.count(); ++i)
        entradas.append(caja.itemText(i));
    return entradas;
}

// An empty list means that the click went through without a message.
QStringList Pulsar(TFrmArvelo &ventana)
{
    return CapturarMensajes([&] { QTest::mouseClick(ventana.BtnEjecutar, Qt::LeftButton); });
}

// The answer of close() comes back through the reference, because the return value carries the
// messages.
QStringList Cerrar(TFrmArvelo &ventana, bool &cerrada)
{
    return CapturarMensajes([&] { cerrada = ventana.close(); });
}

// Opening the list is what makes the box read the alias file again; it is closed at once, so no
// popup stays in the way.
QStringList Desplegar(TFrmArvelo &ventana)
{
    return CapturarMensajes([&] {
        ventana.CbxAlias->showPopup();
        ventana.CbxAlias->hidePopup();
    });
}

// What the settings folder holds besides the file: a temporary file left by a failed save, or a
// copy moved aside.
QStringList Sobrantes(const QString &archivo)
{
    const QFileInfo info(archivo);
    // Hidden entries are included because a temporary file may start with a dot.
    QStringList otros = info.dir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    otros.removeAll(info.fileName());
    return otros;
}

// The alias file of most tests: "Demo" with the given lines, and "Otro".
QByteArray AliasDemo(const QByteArray &lineasDemo)
{
    return "[Demo]\n" + lineasDemo + "[Otro]\nDriverID=SQLITE\nServer=\nDataBase=/no/existe.db\n";
}

// An empty value removes the variable, so restoring a setting that was not there leaves it absent
// again and not set to nothing.
void PonerVariable(const char *nombre, const QString &valor)
{
    if (valor.isEmpty())
        qunsetenv(nombre);
    else
        qputenv(nombre, valor.toUtf8());
}

void PonerServidor(const RServidorPrueba &servidor)
{
    PonerVariable("ARVELO_PG_HOST", servidor.Host);
    // Port 0 stands for no port, and passing an empty text removes the variable.
    PonerVariable("ARVELO_PG_PORT", servidor.Puerto ? QString::number(servidor.Puerto) : QString());
    PonerVariable("ARVELO_PG_USER", servidor.Usuario);
    PonerVariable("ARVELO_PG_PASSWORD", servidor.Password);
}

// A PostgreSQL cluster of the test's own, which the test stops and starts again. While it lives
// the test databases are made on it.
class TServidorPropio
{
public:
    // The current server is noted before the variables change, so that the destructor can restore
    // it.
    TServidorPropio() : fAnterior(ServidorPostgres())
    {
        QString salida;
        // On success the script prints the port and the password separated by a blank: "5440 abc"
        // gives 5440 and "abc". After a failure the list is empty and the port below becomes 0.
        const QStringList puertoYClave = Orden("iniciar", &salida) ? salida.split(QLatin1Char(' ')) : QStringList();
        const int puerto = puertoYClave.value(0).toInt();
        // Leaves fIniciado false and the environment as it was; the size check also protects the
        // access to the second element further down.
        if (puerto <= 0 || puertoYClave.size() != 2)
            return;
        fIniciado = true;
        PonerServidor({QStringLiteral("127.0.0.1"), puerto, QStringLiteral("postgres"), puertoYClave[1].trimmed()});
    }
    // The body runs before the members are destroyed, so the cluster's folder still exists while
    // the server is being stopped.
    ~TServidorPropio()
    {
        // A server the test has already stopped is not stopped a second time.
        if (fIniciado && !fParado)
            Orden("detener");
        PonerServidor(fAnterior);
    }
    // A copy would stop the same cluster and restore the variables twice.
    TServidorPropio(const TServidorPropio &) = delete;
    TServidorPropio &operator=(const TServidorPropio &) = delete;

    bool Iniciado() const { return fIniciado; }
    bool Parado() const { return fParado; }
    void Detener()
    {
        // Marked before the order is given: if stopping fails halfway, the clean-up still tries to
        // resume the server. Reanudar does the reverse and clears the mark after it has succeeded.
        fParado = true;
        ASSERT_TRUE(Orden("detener"));
    }
    void Reanudar()
    {
        ASSERT_TRUE(Orden("reanudar"));
        fParado = false;
    }

private:
    // Returns true when the script ends by itself with code 0 within 120000 ms, that is two
    // minutes; a crash, a timeout or another code gives false.
    bool Orden(const char *orden, QString *salida = nullptr)
    {
        QProcess bash;
        bash.setWorkingDirectory(QStringLiteral("/")); // the postgres user may enter no test folder
        // The script's errors appear in the test's own output, while standard output is kept for
        // the answer.
        bash.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        bash.start(QStringLiteral("bash"), {QStringLiteral(ARVELO_DIR_FUENTES "/tests/fallos/ventana/servidor_propio.sh"),
                                            QString::fromLatin1(orden), fCarpeta.path()});
        const bool correcto = bash.waitForFinished(120000) && bash.exitStatus() == QProcess::NormalExit && bash.exitCode() == 0;
        if (salida)
            *salida = QString::fromUtf8(bash.readAllStandardOutput()).trimmed();
        return correcto;
    }

    QTemporaryDir fCarpeta;
    RServidorPrueba fAnterior;
    bool fIniciado = false;
    bool fParado = false;
};

class Fallos : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TSuitePrueba &suite = TSuitePrueba::Preparar();
        fConfiguracion = suite.NuevaCarpetaUsuario();
        // The Demo alias points to this database, so a run with it can record its session.
        fSqlite.CrearTablaSesiones();
        suite.EscribirAlias(AliasDemo(fSqlite.LineasAlias().toUtf8()));
        // Relative paths used during a test resolve inside a temporary folder.
        QDir::setCurrent(fCarpeta.path());
    }

    QTemporaryDir fCarpeta;
    TBaseSqlite fSqlite;
    QString fConfiguracion;
};

// ---- The settings file ----

struct CasoEstropeo
{
    const char *nombre;
    // Takes the good content of the file and returns the damaged content to put in its place.
    std::function<QByteArray(const QByteArray &)> estropear;
};

// GoogleTest finds this function through the type and shows the case name in a failure, where it
// would otherwise print raw bytes.
void PrintTo(const CasoEstropeo &caso, std::ostream *salida) { *salida << caso.nombre; }

class ArchivoEstropeado : public Fallos, public ::testing::WithParamInterface<CasoEstropeo>
{
};

TEST_P(ArchivoEstropeado, LoDeMemoriaSeEscribeEnteroAlCerrar)
{
    RVentanaAbierta primera = AbrirVentana(kParametros);
    ASSERT_TRUE(primera.Ventana->close());
    // Opened with no arguments, so its values come from the file the first window saved.
    RVentanaAbierta abierta = AbrirVentana({});
    TFrmArvelo &v = *abierta.Ventana;
    ASSERT_TRUE(abierta.Mensajes.isEmpty()) << abierta.Mensajes.join('|').toStdString();
    ASSERT_EQ(v.EdtUsuario->text(), "usr1") << "read from the first window's file";
    v.EdtServidor->setText("srv-2");
    // After this the disk and the window's memory agree, and the text read next is the reference
    // for the comparison after closing.
    v.GuardarOpciones();
    const QByteArray guardado = LeerArchivo(fConfiguracion);

    // The damage happens while the window is open, with the good settings still in memory.
    EscribirArchivo(fConfiguracion, GetParam().estropear(guardado));
    bool cerrada = false;
    EXPECT_TRUE(Cerrar(v, cerrada).isEmpty());
    EXPECT_TRUE(cerrada);
    // Byte for byte the same: closing writes the whole content from memory and takes nothing from
    // the damaged file.
    EXPECT_EQ(LeerArchivo(fConfiguracion), guardado);
    EXPECT_EQ(Sobrantes(fConfiguracion), QStringList()) << "nothing was unreadable when the window read the file";
    TKXmlIniFile releido(fConfiguracion);
    EXPECT_EQ(releido.ReadString("INIC", "SERV", ""), "srv-2");
    EXPECT_EQ(releido.ReadString("ALIA_Demo", "USUA", ""), "usr1");
    EXPECT_EQ(releido.ReadString("QMOD_XGNPRUEBA", "PADI", ""), "par=1");
}

// Three kinds of damage: bytes that are not XML, a file cut in half and an empty one. The length
// 13 covers the two leading bytes and the eleven characters after them.
INSTANTIATE_TEST_SUITE_P(
    Casos, ArchivoEstropeado,
    ::testing::Values(CasoEstropeo{"basura", [](const QByteArray &) { return QByteArray("\x01\xff<<no es XML", 13); }},
                      CasoEstropeo{"truncado", [](const QByteArray &texto) { return texto.left(texto.size() / 2); }},
                      CasoEstropeo{"vacio", [](const QByteArray &) { return QByteArray(); }}),
    [](const auto &caso) { return std::string(caso.param.nombre); });

TEST_F(Fallos, UnaCarpetaEnLugarDelArchivoDaErrorYAlRepararSeGuardaTodo)
{
    RVentanaAbierta abierta = AbrirVentana(kParametros);
    TFrmArvelo &v = *abierta.Ventana;
    v.GuardarOpciones();
    v.EdtServidor->setText("srv-2");
    ASSERT_TRUE(QFile::remove(fConfiguracion));
    // A folder with the file's name makes the save fail with EISDIR, whatever rights the user
    // running the tests has.
    ASSERT_TRUE(QDir().mkdir(fConfiguracion));

    const QString mensaje = QStringLiteral("No se puede crear el archivo \"%1\". %2.").arg(fConfiguracion, TextoError(EISDIR));
    EXPECT_EQ(Pulsar(v), QStringList{mensaje}) << "the run saves first, and stops at the failure";
    // No module was loaded, because the run stopped at the failed save.
    EXPECT_EQ(v.HdlModulo, nullptr);
    bool cerrada = true;
    EXPECT_EQ(Cerrar(v, cerrada), QStringList({mensaje, kSalirSinGuardar})) << "answered with its default, No";
    EXPECT_FALSE(cerrada);
    EXPECT_TRUE(v.isVisible());
    EXPECT_EQ(Sobrantes(fConfiguracion), QStringList()) << "no temporary file is left behind";

    // rmdir removes a folder only when it is empty, so this also shows that nothing was written
    // inside it.
    ASSERT_TRUE(QDir().rmdir(fConfiguracion));
    EXPECT_TRUE(Cerrar(v, cerrada).isEmpty());
    EXPECT_TRUE(cerrada);
    TKXmlIniFile releido(fConfiguracion);
    // The server text was changed after the last good save, so it can have come only from memory.
    EXPECT_EQ(releido.ReadString("INIC", "SERV", ""), "srv-2");
    EXPECT_EQ(releido.ReadString("INIC", "ALIA", ""), "Demo");
    EXPECT_EQ(releido.ReadString("ALIA_Demo", "USUA", ""), "usr1");
    EXPECT_EQ(releido.ReadString("QMOD_XGNPRUEBA", "PADI", ""), "par=1");
}

TEST_F(Fallos, SinCarpetaDeConfiguracionUsaValoresPorDefectoYAvisaAlCerrar)
{
    QTemporaryFile archivo;
    ASSERT_TRUE(archivo.open());
    // The variable names a plain file, so a path below it cannot be created and the system answers
    // ENOTDIR. It must be set before the window opens and looks for its settings.
    qputenv("LOCALAPPDATA", QFile::encodeName(archivo.fileName()));
    RVentanaAbierta abierta = AbrirVentana({});
    TFrmArvelo &v = *abierta.Ventana;
    // Settings that cannot be read give no message at the start; the complaint comes when they
    // have to be written.
    EXPECT_TRUE(abierta.Mensajes.isEmpty()) << abierta.Mensajes.join('|').toStdString();
    EXPECT_EQ(v.EdtServidor->text(), "localhost");
    // The default alias stays in the box although the alias file does not list it.
    EXPECT_EQ(v.CbxAlias->currentText(), "Velkor7");
    EXPECT_EQ(v.EdtUsuario->text(), "VEL_DESA");
    EXPECT_EQ(Entradas(*v.CbxAlias), QStringList({"Demo", "Otro"}));

    const QString base = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // The folder and the file both take the name of the running program, here the test program.
    const QString ruta = archivo.fileName() + "/Sartaven/" + base + "/" + base + ".xml";
    bool cerrada = true;
    EXPECT_EQ(Cerrar(v, cerrada),
              QStringList({QStringLiteral("No se puede crear el archivo \"%1\". %2.").arg(ruta, TextoError(ENOTDIR)),
                           kSalirSinGuardar}));
    EXPECT_FALSE(cerrada);
    EXPECT_TRUE(v.isVisible());
}

TEST_F(Fallos, SinConexionX11ElArranqueAvisaEnVezDeCaerse)
{
    QTemporaryDir salida;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets Qt start without a display, but it is not X11, which is the
    // condition under test.
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    entorno.insert(QStringLiteral("ARVELO_CARGA_ESPERADO"), salida.filePath(QStringLiteral("esperado")));
    QProcess lanzador;
    lanzador.setProcessEnvironment(entorno);
    lanzador.start(CarpetaBinarios() + QStringLiteral("/lanzador_carga"), {"guardar", "0", "1"});
    ASSERT_TRUE(lanzador.waitForFinished(60000));
    // A normal exit means that the process did not crash; its exit code is not compared.
    EXPECT_EQ(lanzador.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(lanzador.readAllStandardError().contains("El sistema de ventanas no es X11."));
}

// The launcher itself where it can show nothing: no display, one that does not exist, another
// window system. It says why in Spanish and ends as a plain failure, at once: the toolkit aborted
// with an English text, and a message box on the offscreen platform waited for good.
TEST(SinPantalla, ElLanzadorDiceQueNoPuedeMostrarseYTermina)
{
    const struct
    {
        const char *Caso;
        std::function<void(QProcessEnvironment &)> Entorno;
        QByteArray Linea;
    } casos[] = {
        {"sin DISPLAY", [](QProcessEnvironment &e) { e.remove(QStringLiteral("DISPLAY")); },
         "No se puede abrir la pantalla \"\"."},
        {"una pantalla que no existe", [](QProcessEnvironment &e) { e.insert(QStringLiteral("DISPLAY"), QStringLiteral(":77")); },
         "No se puede abrir la pantalla \":77\"."},
        {"otro sistema de ventanas",
         [](QProcessEnvironment &e) { e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")); },
         "El sistema de ventanas no es X11."},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Caso);
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        caso.Entorno(entorno);
        QProcess lanzador;
        lanzador.setProcessEnvironment(entorno);
        lanzador.start(CarpetaBinarios() + QStringLiteral("/Arvelo"), {});
        if (!lanzador.waitForFinished(20000)) {
            lanzador.kill();
            lanzador.waitForFinished();
            ADD_FAILURE() << "the launcher did not end";
            continue;
        }
        EXPECT_EQ(lanzador.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(lanzador.exitCode(), 1);
        EXPECT_TRUE(lanzador.readAllStandardError().contains(caso.Linea));
    }
}

// The launcher started in a folder of its own with a missing installation file: its standard error
// up to the line that says so (the message box then waits for the user), or until it ends, and
// that line.
struct RSalidaArranque
{
    QByteArray Error, LineaEsperada;
};
RSalidaArranque ErrorHastaFaltaInstalacion(QProcessEnvironment entorno)
{
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("etc/instalacion.ini"));
    entorno.insert(QStringLiteral("ARVELO_INSTALACION"), ruta);
    entorno.insert(QStringLiteral("LOCALAPPDATA"), carpeta.path());
    QProcess lanzador;
    lanzador.setProcessEnvironment(entorno);
    lanzador.setWorkingDirectory(carpeta.path());
    lanzador.start(CarpetaBinarios() + QStringLiteral("/Arvelo"), QStringList());
    lanzador.waitForStarted();
    const QByteArray esperado = QStringLiteral("Falta el archivo de instalación \"%1\".\n").arg(ruta).toLocal8Bit();
    QByteArray salida;
    for (int intento = 0; intento < 300 && !salida.contains(esperado) && lanzador.state() == QProcess::Running; ++intento) {
        lanzador.waitForReadyRead(100);
        salida += lanzador.readAllStandardError();
    }
    lanzador.kill();
    lanzador.waitForFinished();
    return {salida, esperado};
}

TEST(ArranqueProceso, SinArchivoDeInstalacionLoDiceConSuRuta)
{
    const RSalidaArranque salida = ErrorHastaFaltaInstalacion(QProcessEnvironment::systemEnvironment());
    EXPECT_TRUE(salida.Error.contains(salida.LineaEsperada)) << salida.Error.toStdString();
}

// A Wayland session of a desktop other than GNOME makes the toolkit choose Wayland, where no X11
// window can be hosted; the launcher stays with the session's X server. A toolkit that tries
// Wayland says so on standard error, whether its plugin is missing or no compositor answers.
TEST(ArranqueProceso, EnUnaSesionWaylandSigueEnX11)
{
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.remove(QStringLiteral("QT_QPA_PLATFORM"));
    entorno.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    entorno.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
    entorno.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("arvelo-sin-compositor"));
    const RSalidaArranque salida = ErrorHastaFaltaInstalacion(entorno);
    EXPECT_TRUE(salida.Error.contains(salida.LineaEsperada)) << salida.Error.toStdString();
    EXPECT_FALSE(salida.Error.contains("wayland")) << salida.Error.toStdString();
}

// ---- The alias file between the drop-down and the run ----

struct CasoAlias
{
    const char *nombre;
    // Receives the path of the alias file and alters it after the window has already filled its
    // list.
    std::function<void(const QString &ruta)> cambiar;
    // The run gives one message in every case, while opening the list may give none; the last
    // field is what the list holds afterwards.
    QString mensajeEjecutar;
    QStringList mensajesDesplegar;
    QStringList entradasDespues;
};

void PrintTo(const CasoAlias &caso, std::ostream *salida) { *salida << caso.nombre; }

class AliasCambiado : public Fallos, public ::testing::WithParamInterface<CasoAlias>
{
protected:
    // A folder made in the file's place would stay for the next test.
    void TearDown() override { QDir(TSuitePrueba::Preparar().ArchivoAlias()).removeRecursively(); }
};

// The "\n\r" order is part of the expected text, because the messages are compared exactly.
const QString kFaltaArchivo = QStringLiteral("Falta el archivo de conexiones. \n\rVerifique su configuración.");

TEST_P(AliasCambiado, EjecutarAvisaYLaCajaConservaLasEntradas)
{
    const CasoAlias &caso = GetParam();
    RVentanaAbierta abierta = AbrirVentana({"XGNPRUEBA", " ", "Demo"});
    TFrmArvelo &v = *abierta.Ventana;
    // Fills the list from the good file, so there are old entries to keep once the file changes.
    ASSERT_TRUE(Desplegar(v).isEmpty());
    ASSERT_EQ(Entradas(*v.CbxAlias), QStringList({"Demo", "Otro"}));

    caso.cambiar(TSuitePrueba::Preparar().ArchivoAlias());
    // The run reads the alias from the file again, so it fails although the box still shows Demo.
    EXPECT_EQ(Pulsar(v), QStringList{caso.mensajeEjecutar});
    EXPECT_EQ(v.HdlModulo, nullptr);
    EXPECT_TRUE(v.PnlOpts->isVisible());
    EXPECT_TRUE(v.BtnEjecutar->isEnabled());
    // A failed run must not touch the list; reading it again is left to the drop-down.
    EXPECT_EQ(Entradas(*v.CbxAlias), QStringList({"Demo", "Otro"}));
    EXPECT_EQ(v.CbxAlias->currentText(), "Demo");

    EXPECT_EQ(Desplegar(v), caso.mensajesDesplegar);
    EXPECT_EQ(Entradas(*v.CbxAlias), caso.entradasDespues);
    bool cerrada = false;
    // Closing without a message shows that the failed run left nothing behind that blocks the
    // exit.
    EXPECT_TRUE(Cerrar(v, cerrada).isEmpty());
    EXPECT_TRUE(cerrada);
}

// In the first four cases the alias itself cannot be read; in the last it can, but its database
// does not exist, hence the different message. When the file is missing or is a folder, the list
// keeps its old entries, while a file without Demo leaves just Otro.
INSTANTIATE_TEST_SUITE_P(
    Casos, AliasCambiado,
    ::testing::Values(
        CasoAlias{"borrado", [](const QString &ruta) { QFile::remove(ruta); }, "Error al leer el alias \"Demo\"",
                  {kFaltaArchivo}, {"Demo", "Otro"}},
        CasoAlias{"carpeta",
                  [](const QString &ruta) {
                      // The file has to go first, since mkdir fails when the name is taken.
                      QFile::remove(ruta);
                      QDir().mkdir(ruta);
                  },
                  "Error al leer el alias \"Demo\"", {kFaltaArchivo}, {"Demo", "Otro"}},
        CasoAlias{"sinElAlias",
                  [](const QString &ruta) { EscribirArchivo(ruta, "[Otro]\nDriverID=SQLITE\nDataBase=/no/existe.db\n"); },
                  "Error al leer el alias \"Demo\"", {}, {"Otro"}},
        CasoAlias{"sinDriver",
                  [](const QString &ruta) { EscribirArchivo(ruta, "[Demo]\nDataBase=/no/existe.db\n"); },
                  "Error al leer el alias \"Demo\"",
                  {"Error al cargar la información de conexiones.\n\rEl alias 'Demo' no posee información del "
                   "Driver.\n\rVerifique su configuración."},
                  {"Demo", "Otro"}},
        CasoAlias{"otraBase",
                  [](const QString &ruta) { EscribirArchivo(ruta, AliasDemo("DriverID=SQLITE\nDataBase=/no/existe.db\n")); },
                  "No se pudo conectar al alias \"Demo\"", {}, {"Demo", "Otro"}}),
    [](const auto &caso) { return std::string(caso.param.nombre); });

// ---- The database server going away ----

class ServidorParado : public Fallos
{
protected:
    void SetUp() override
    {
        Fallos::SetUp();
        // A cluster that did not start is a failure here, not a reason to skip.
        ASSERT_TRUE(fServidor.Iniciado());
        // fServidor was built with the fixture and has already set the variables, so this database
        // is made on the test's own cluster.
        fBase = std::make_unique<TBasePostgres>();
        fBase->CrearTablaSesiones();
        fUsuario = NombreUnico(QLatin1Char('u'));
        fBase->CrearUsuario(fUsuario, QStringLiteral("pw-buena"));
        // Replaces the alias file written by the base fixture; Central is now its one entry.
        TSuitePrueba::Preparar().EscribirAlias("[Central]\n" + fBase->LineasAlias().toUtf8());
    }

    // The base's database is dropped on a running server.
    void TearDown() override
    {
        if (fServidor.Parado())
            fServidor.Reanudar();
        // Released here, once the server is known to be running, and before the fServidor member
        // is destroyed and stops it.
        fBase.reset();
    }

    int FilasSesion()
    {
        // The checking connection did not live through the stop.
        QSqlDatabase conexion = fBase->Directa();
        // The QSqlDatabase copy refers to the same connection, so closing and opening it renews
        // the one held by fBase.
        conexion.close();
        conexion.open();
        QSqlQuery consulta(conexion);
        consulta.prepare(QStringLiteral("SELECT COUNT(*) FROM OP_SESIO WHERE SES_USUA = ?"));
        consulta.addBindValue(fUsuario);
        // A failed query gives -1, which cannot be confused with a user who has no rows.
        return consulta.exec() && consulta.next() ? consulta.value(0).toInt() : -1;
    }

    RVentanaAbierta Abrir() { return AbrirVentana({"XGNPRUEBA", " ", "Central", " ", fUsuario, "pw-buena"}); }

    // Declared before fBase, so it is built first and destroyed after it.
    TServidorPropio fServidor;
    std::unique_ptr<TBasePostgres> fBase;
    QString fUsuario;
};

TEST_F(ServidorParado, EntreLaPruebaYLaSesionLaSesionDaFalsoSinError)
{
    RVentanaAbierta abierta = Abrir();
    TFrmArvelo &v = *abierta.Ventana;
    // The trial has to succeed while the server runs; the stop comes between it and the real
    // session.
    ASSERT_TRUE(v.ConectarAlias("Central", "pw-buena", true));
    fServidor.Detener();
    // Starts as true, so the false expected below must come from the call.
    bool sesion = true;
    EXPECT_NO_THROW(sesion = v.ConectarAlias("Central", "pw-buena", false));
    EXPECT_FALSE(sesion);

    fServidor.Reanudar();
    // Neither the trial nor the failed session wrote a row.
    EXPECT_EQ(FilasSesion(), 0);
    EXPECT_TRUE(v.ConectarAlias("Central", "pw-buena", false)) << "nothing of the failed step stays behind";
    // The same window succeeds without being reopened, and the retry adds exactly one row.
    EXPECT_EQ(FilasSesion(), 1);
    bool cerrada = false;
    EXPECT_TRUE(Cerrar(v, cerrada).isEmpty());
    EXPECT_TRUE(cerrada);
}

TEST_F(ServidorParado, AntesDeLaPruebaDaSuMensajeYDuranteLaEjecucionDejaCerrar)
{
    RVentanaAbierta abierta = Abrir();
    TFrmArvelo &v = *abierta.Ventana;
    fServidor.Detener();
    EXPECT_EQ(Pulsar(v), QStringList{"No se pudo conectar al alias \"Central\""});
    EXPECT_EQ(v.HdlModulo, nullptr);
    // The options stay in view, so the user can press the button again.
    EXPECT_TRUE(v.PnlOpts->isVisible());

    fServidor.Reanudar();
    // The same click now goes all the way: no message, the module loaded and one session row, with
    // none from the failed attempt.
    EXPECT_TRUE(Pulsar(v).isEmpty());
    ASSERT_NE(v.HdlModulo, nullptr);
    EXPECT_EQ(FilasSesion(), 1);

    fServidor.Detener();
    // A change made while the server is down, to see that closing still saves the settings without
    // a database.
    v.EdtServidor->setText("srv-final");
    bool cerrada = false;
    EXPECT_TRUE(Cerrar(v, cerrada).isEmpty());
    EXPECT_TRUE(cerrada);
    // Closing also lets go of the module that was running.
    EXPECT_EQ(v.HdlModulo, nullptr);
    EXPECT_EQ(TKXmlIniFile(fConfiguracion).ReadString("INIC", "SERV", ""), "srv-final");
}
} // namespace
