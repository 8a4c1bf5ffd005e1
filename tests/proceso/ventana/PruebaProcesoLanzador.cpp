#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/types.h>

#include "comun/BasesPrueba.h"
#include "comun/Entorno.h"
#include "comun/SuitePrueba.h"
#include "settings/TKXmlIniFile.h"

// The real launcher executable, each on an X server of its test's own: a signal, the server going
// away or a look into /proc touch that process alone. They run one at a time, as the window tests
// do: a dozen servers and launchers starting at once on a loaded machine lose connections.
namespace {
class TEntornoProceso : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const QString modulos = TSuitePrueba::Preparar().Raiz() + QStringLiteral("GGen/bin1/");
        QDir().mkpath(modulos);
        for (const QString &modulo : {QStringLiteral("XGNPRUEBA.qmod"), QStringLiteral("XGNREBELDE.qmod")})
            QFile::copy(CarpetaBinarios() + QLatin1Char('/') + modulo, modulos + modulo);
    }
};
const auto *const kEntorno = ::testing::AddGlobalTestEnvironment(new TEntornoProceso);

constexpr int kEspera = 30000;

bool Ejecutar(const QString &programa, const QStringList &argumentos, const QString &pantalla, QString *salida = nullptr)
{
    QProcess proceso;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("DISPLAY"), pantalla);
    proceso.setProcessEnvironment(entorno);
    proceso.start(programa, argumentos);
    const bool correcto = proceso.waitForFinished(kEspera) && proceso.exitStatus() == QProcess::NormalExit &&
                          proceso.exitCode() == 0;
    if (salida)
        *salida = QString::fromLocal8Bit(proceso.readAllStandardOutput()).trimmed();
    return correcto;
}

// An X server on a display nobody else uses, numbered here, not by Xvfb's -displayfd: servers
// searching at once may take each other's socket files while they try a number.
class TPantallaPropia
{
public:
    TPantallaPropia()
    {
        for (int intento = 0; intento < 20 && fNombre.isEmpty(); ++intento) {
            const QString numero = QString::number(1000 + QRandomGenerator::global()->bounded(30000));
            fXvfb.start(QStringLiteral("Xvfb"), {":" + numero, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
            if (fXvfb.waitForStarted(kEspera) && QTest::qWaitFor([&] { return EsNuestra(numero); }, kEspera) &&
                fXvfb.state() == QProcess::Running)
                fNombre = QLatin1Char(':') + numero;
            else
                Terminar();
        }
    }
    ~TPantallaPropia() { Terminar(); }
    TPantallaPropia(const TPantallaPropia &) = delete;
    TPantallaPropia &operator=(const TPantallaPropia &) = delete;

    const QString &Nombre() const { return fNombre; }
    void Terminar()
    {
        if (fXvfb.state() == QProcess::NotRunning)
            return;
        // Asked to end, the server removes its lock file and socket, which a kill leaves in /tmp.
        fXvfb.terminate();
        if (!fXvfb.waitForFinished(kEspera)) {
            fXvfb.kill();
            fXvfb.waitForFinished(kEspera);
        }
    }

private:
    // The display answers, and it is this server that holds it: another test's may have won the
    // number, and this one then ends.
    bool EsNuestra(const QString &numero)
    {
        if (fXvfb.state() != QProcess::Running)
            return true; // nothing more to wait for
        const QByteArray cerrojo = LeerArchivo(QStringLiteral("/tmp/.X%1-lock").arg(numero)).trimmed();
        return cerrojo.toLongLong() == fXvfb.processId() && Ejecutar(QStringLiteral("xdpyinfo"), {}, ":" + numero);
    }

    QProcess fXvfb;
    QString fNombre;
};

// One started launcher: its settings folder, the module's record of calls, its working folder.
class ProcesoLanzador : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(fPantalla.Nombre().isEmpty()) << "Xvfb no arrancó";
        fSqlite.CrearTablaSesiones();
        TSuitePrueba::Preparar().EscribirAlias("[Demo]\n" + fSqlite.LineasAlias().toUtf8());
        fEntorno = QProcessEnvironment::systemEnvironment();
        fEntorno.insert(QStringLiteral("DISPLAY"), fPantalla.Nombre());
        fEntorno.insert(QStringLiteral("LOCALAPPDATA"), fDatos.path());
        fEntorno.insert(QStringLiteral("ARVELO_REGISTRO_MODULO"), Registro());
        fLanzador.setWorkingDirectory(fTrabajo.path());
    }
    void TearDown() override
    {
        if (fLanzador.state() != QProcess::NotRunning) {
            fLanzador.kill();
            fLanzador.waitForFinished(kEspera);
        }
    }

    QString Registro() const { return fTrabajo.filePath(QStringLiteral("registro.txt")); }
    QString Configuracion() const { return fDatos.path() + QStringLiteral("/Sartaven/Arvelo/Arvelo.xml"); }
    QStringList Llamadas() const
    {
        return QString::fromUtf8(LeerArchivo(Registro())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString Pid() const { return QString::number(fLanzador.processId()); }
    // SIGTERM while a press on the module's button runs in its code: the close waits for its end.
    void SenalDuranteUnaPulsacion(const char *conducta);

    // A settings file from an earlier session; with protocol "IPX" start-up warns before it reads it.
    void GuardarAliasYServidor() const
    {
        QDir().mkpath(QFileInfo(Configuracion()).absolutePath());
        TKXmlIniFile guardado(Configuracion());
        guardado.WriteString("INIC", "ALIA", "Guardado");
        guardado.WriteString("INIC", "SERV", "srv-guardado");
    }

    // A visible window of the launcher whose title begins with the text; empty when there is none.
    QString Ventana(const QString &titulo) const
    {
        QString ventanas;
        Ejecutar(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--pid", Pid()}, fPantalla.Nombre(), &ventanas);
        for (const QString &ventana : ventanas.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            QString nombre;
            if (Ejecutar(QStringLiteral("xdotool"), {"getwindowname", ventana}, fPantalla.Nombre(), &nombre) &&
                nombre.startsWith(titulo))
                return ventana;
        }
        return {};
    }
    QString VentanaPrincipal() const { return Ventana(QStringLiteral("Ejecutar QMOD")); }

    // Starts the launcher and waits until a window of it is on the screen; a wrapper program, when
    // given, runs first and then executes it.
    void Lanzar(const QStringList &parametros, const QStringList &envoltorio = {})
    {
        fLanzador.setProcessEnvironment(fEntorno);
        fLanzador.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList orden = envoltorio;
        orden << CarpetaBinarios() + QStringLiteral("/Arvelo") << parametros;
        const QString programa = orden.takeFirst();
        // On a machine under heavy load the toolkit has been seen to fail its first connection to a
        // server that answered a moment before; such a start, which ends before any window, is retried.
        for (int intento = 0; intento < 3; ++intento) {
            fLanzador.start(programa, orden);
            ASSERT_TRUE(fLanzador.waitForStarted(kEspera));
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return fLanzador.state() != QProcess::Running || !Ventana(QString()).isEmpty(); }, kEspera));
            if (fLanzador.state() == QProcess::Running)
                return;
            fLanzador.waitForFinished(kEspera);
        }
        FAIL() << "the launcher never got to show a window";
    }

    void Pulsar(const QString &ventana, const char *tecla)
    {
        ASSERT_FALSE(ventana.isEmpty());
        ASSERT_TRUE(Ejecutar(QStringLiteral("xdotool"), {"windowfocus", "--sync", ventana, "key", tecla}, fPantalla.Nombre()));
    }

    // Enter on the options panel presses "Ejecutar"; the module's VlmLoadDll says the run got there.
    void EjecutarModulo()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !VentanaPrincipal().isEmpty(); }, kEspera));
        Pulsar(VentanaPrincipal(), "Return");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Llamadas().filter(QStringLiteral("VlmLoadDll")).isEmpty(); }, kEspera));
    }

    // Answers the message box the launcher shows, captioned with the application title, with its
    // default button.
    void CerrarMensaje()
    {
        const QString titulo = QStringLiteral("Ejecutar Programa - Powered By Lumeria");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Ventana(titulo).isEmpty(); }, kEspera));
        Pulsar(Ventana(titulo), "Return");
        ASSERT_TRUE(QTest::qWaitFor([&] { return Ventana(titulo).isEmpty(); }, kEspera));
    }

    // To the launcher alone: with no process behind it, kill would take 0 as the whole process group.
    // Sent here, not by the kill program, which reads signal names in the desk's language.
    void Senal(int senal)
    {
        ASSERT_EQ(fLanzador.state(), QProcess::Running);
        ASSERT_GT(fLanzador.processId(), 0);
        ASSERT_EQ(::kill(static_cast<pid_t>(fLanzador.processId()), senal), 0);
    }

    // Whether the launcher ended by itself, with exit code 0 unless another is given.
    ::testing::AssertionResult Termino(int codigo = 0)
    {
        if (fLanzador.state() != QProcess::NotRunning && !fLanzador.waitForFinished(kEspera))
            return ::testing::AssertionFailure() << "sigue en marcha";
        if (fLanzador.exitStatus() != QProcess::NormalExit)
            return ::testing::AssertionFailure() << "terminado por una señal";
        if (fLanzador.exitCode() != codigo)
            return ::testing::AssertionFailure() << "código de salida " << fLanzador.exitCode();
        return ::testing::AssertionSuccess();
    }

    QString Proc(const QString &archivo) const
    {
        return QString::fromLocal8Bit(LeerArchivo(QStringLiteral("/proc/%1/%2").arg(Pid(), archivo)));
    }

    TPantallaPropia fPantalla;
    QTemporaryDir fDatos;
    QTemporaryDir fTrabajo;
    TBaseSqlite fSqlite;
    QProcessEnvironment fEntorno;
    QProcess fLanzador;
};

const QStringList kParametros = {"XGNPRUEBA", "TCP", "Demo", "srv-proceso", "usr-proceso", "pw-proceso"};

void EsperarOpcionesGuardadas(const QString &archivo)
{
    TKXmlIniFile guardado(archivo);
    EXPECT_EQ(guardado.ReadString("INIC", "SERV", ""), "srv-proceso");
    EXPECT_EQ(guardado.ReadString("INIC", "PROT", ""), "TCP");
    EXPECT_EQ(guardado.ReadString("ALIA_Demo", "USUA", ""), "usr-proceso");
}

// ---- The ways a session ends ----

class SenalDeFin : public ProcesoLanzador, public ::testing::WithParamInterface<int>
{
};

TEST_P(SenalDeFin, CierraLaVentanaGuardandoLasOpciones)
{
    Lanzar(kParametros);
    ASSERT_FALSE(QFile::exists(Configuracion())) << "nothing is saved at start-up";
    Senal(GetParam());
    EXPECT_TRUE(Termino());
    EsperarOpcionesGuardadas(Configuracion());
}

TEST_P(SenalDeFin, TrasUnaEjecucionDescargaElModulo)
{
    Lanzar(kParametros);
    EjecutarModulo();
    Senal(GetParam());
    EXPECT_TRUE(Termino());
    ASSERT_FALSE(Llamadas().isEmpty());
    EXPECT_EQ(Llamadas().last(), "VlmUnLoadDll");
    EsperarOpcionesGuardadas(Configuracion());
}

INSTANTIATE_TEST_SUITE_P(Senales, SenalDeFin, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto &caso) { return std::string(caso.param == SIGTERM ? "TERM" : "HUP"); });

// The signal comes while a press on the module's button runs a loop of its own: the close waits
// for the press to end, since the unloading frees the library the press returns into.
void ProcesoLanzador::SenalDuranteUnaPulsacion(const char *conducta)
{
    QStringList parametros = kParametros;
    parametros[0] = QStringLiteral("XGNREBELDE");
    Lanzar(parametros << " " << conducta);
    EjecutarModulo();
    Pulsar(VentanaPrincipal(), "space"); // the hosted button has the focus
    ASSERT_TRUE(QTest::qWaitFor([&] { return Llamadas().contains(QStringLiteral("InicioBucle")); }, kEspera));
    Senal(SIGTERM);
    EXPECT_TRUE(Termino());
    const QStringList llamadas = Llamadas();
    EXPECT_EQ(llamadas.filter(QStringLiteral("VlmUnLoadDll")).size(), 1);
    EXPECT_EQ(llamadas.mid(llamadas.size() - 2), (QStringList{"FinPulsacion", "VlmUnLoadDll"}));
    EsperarOpcionesGuardadas(Configuracion());
}

TEST_F(ProcesoLanzador, UnaSenalDuranteUnBucleDelModuloEsperaASuFin) { SenalDuranteUnaPulsacion("bucle-anidado"); }

// A press that lets events through itself runs no loop the toolkit counts.
TEST_F(ProcesoLanzador, UnaSenalMientrasElModuloDejaPasarEventosEsperaASuFin)
{
    SenalDuranteUnaPulsacion("bombear-pulsacion");
}

TEST_F(ProcesoLanzador, UnaSenalConUnMensajeEnPantallaEsperaASuRespuesta)
{
    GuardarAliasYServidor();
    Lanzar({"XGNPRUEBA", "IPX"});
    Senal(SIGTERM);
    QTest::qWait(300); // time for the signal to reach the event loop, if it were to close at once
    CerrarMensaje();
    EXPECT_TRUE(Termino());
    TKXmlIniFile guardado(Configuracion());
    EXPECT_EQ(guardado.ReadString("INIC", "ALIA", ""), "Guardado");
    EXPECT_EQ(guardado.ReadString("INIC", "SERV", ""), "srv-guardado");
    EXPECT_EQ(guardado.ReadString("INIC", "PROT", ""), "DCOM");
}

TEST_F(ProcesoLanzador, SinServidorXConUnMensajeEnPantallaNoSeGuardaLoAMedioLeer)
{
    GuardarAliasYServidor();
    Lanzar({"XGNPRUEBA", "IPX"});
    fPantalla.Terminar();
    EXPECT_TRUE(Termino(1));
    TKXmlIniFile guardado(Configuracion());
    EXPECT_EQ(guardado.ReadString("INIC", "ALIA", ""), "Guardado");
    EXPECT_EQ(guardado.ReadString("INIC", "SERV", ""), "srv-guardado");
}

TEST_F(ProcesoLanzador, SiElServidorXDesapareceGuardaLasOpcionesAntesDeTerminar)
{
    Lanzar(kParametros);
    fPantalla.Terminar();
    EXPECT_TRUE(Termino(1)) << "the toolkit ends the process with 1";
    EsperarOpcionesGuardadas(Configuracion());
}
// ---- Secrets in the process ----

// The limit on core files as /proc shows it: soft and hard.
QStringList LimiteVolcados(const QString &limites)
{
    for (const QString &linea : limites.split(QLatin1Char('\n')))
        if (linea.startsWith(QLatin1String("Max core file size")))
            return linea.mid(26).split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(0, 2);
    return {};
}

// Core dumps allowed as far as the system lets this process allow them, so that the launcher's
// own limit is what the test sees.
const QStringList kConVolcados = {"bash", "-c", "ulimit -c unlimited 2>/dev/null || ulimit -c \"$(ulimit -H -c)\"; exec \"$@\"",
                                  "bash"};

TEST_F(ProcesoLanzador, SinVolcadosDeMemoriaSalvoQueLaInstalacionLosPida)
{
    QProcess referencia;
    referencia.start(kConVolcados[0], kConVolcados.mid(1) << "cat" << "/proc/self/limits");
    ASSERT_TRUE(referencia.waitForFinished(kEspera));
    const QStringList permitido = LimiteVolcados(QString::fromLocal8Bit(referencia.readAllStandardOutput()));
    ASSERT_EQ(permitido.size(), 2);
    // As root (CI) the limit can always be raised; elsewhere a hard limit of 0 leaves nothing to tell apart.
    if (permitido[0] == QLatin1String("0"))
        GTEST_SKIP() << "the system allows this user no core dumps at all";

    Lanzar(kParametros, kConVolcados);
    EXPECT_EQ(LimiteVolcados(Proc("limits")), QStringList({"0", "0"}));
    Senal(SIGTERM);
    EXPECT_TRUE(Termino());

    QByteArray instalacion = LeerArchivo(qEnvironmentVariable("ARVELO_INSTALACION"));
    ASSERT_TRUE(instalacion.contains("VolcadosMemoria=0"));
    const QString pedidos = fTrabajo.filePath(QStringLiteral("instalacion.ini"));
    EscribirArchivo(pedidos, instalacion.replace("VolcadosMemoria=0", "VolcadosMemoria=1"));
    fEntorno.insert(QStringLiteral("ARVELO_INSTALACION"), pedidos);
    Lanzar(kParametros, kConVolcados);
    EXPECT_EQ(LimiteVolcados(Proc("limits")), permitido) << "the system's limit is left as it is";
}

TEST_F(ProcesoLanzador, ElPasswordNoQuedaEnLaLineaDeOrdenesYLlegaAlModulo)
{
    const QString password = QStringLiteral("pw-oculta-9137");
    // Empty arguments take no position: the password is still parameter 6.
    Lanzar({"XGNPRUEBA", "", "TCP", "Demo", "srv-proceso", "usr-proceso", password, "7DSSSSSSSSS"});
    const QString lineaOrdenes = Proc("cmdline");
    EXPECT_FALSE(lineaOrdenes.contains(password)) << lineaOrdenes.toStdString();
    EXPECT_TRUE(lineaOrdenes.contains(QLatin1String("usr-proceso"))) << "the other parameters stay";
    EXPECT_TRUE(lineaOrdenes.contains(QLatin1String("7DSSSSSSSSS")));

    EjecutarModulo();
    const QStringList carga = Llamadas().filter(QStringLiteral("VlmLoadDll")).value(0).split(QLatin1Char('\t'));
    ASSERT_GE(carga.size(), 8);
    EXPECT_EQ(carga[5], "usr-proceso");
    EXPECT_EQ(carga[6], password);
}
// ---- What start-up loads ----

// An image plugin is for a picture of another format, the crypto library for the first password
// ciphered: a start-up that shows the window maps neither.
TEST_F(ProcesoLanzador, ArrancarNoCargaPluginsDeImagenNiCriptografia)
{
    Lanzar(kParametros);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !VentanaPrincipal().isEmpty(); }, kEspera));
    const QString mapas = Proc("maps");
    ASSERT_TRUE(mapas.contains(QStringLiteral("libQt6Gui"))) << "the process's map was read";
    EXPECT_FALSE(mapas.contains(QStringLiteral("/imageformats/")));
    EXPECT_FALSE(mapas.contains(QStringLiteral("libcrypto")));
}

// ---- Paths after a run changed the working folder ----

TEST_F(ProcesoLanzador, UnaCarpetaDeDatosRelativaSeTomaDesdeLaCarpetaDeInicio)
{
    fEntorno.insert(QStringLiteral("LOCALAPPDATA"), QStringLiteral("rel"));
    Lanzar(kParametros);
    EjecutarModulo(); // the working folder is the module's from here on
    Senal(SIGTERM);
    EXPECT_TRUE(Termino()) << "the close saved, so nothing kept the window open";
    EsperarOpcionesGuardadas(fTrabajo.filePath(QStringLiteral("rel/Sartaven/Arvelo/Arvelo.xml")));
    EXPECT_FALSE(QFileInfo::exists(TSuitePrueba::Preparar().Raiz() + QStringLiteral("GGen/bin1/rel")));
}

TEST_F(ProcesoLanzador, ConCarpetaRelativaCargaEseArchivoYNoUnoPlantadoDebajo)
{
    const QString carpeta = fTrabajo.filePath(QStringLiteral("mods/"));
    QDir().mkpath(carpeta + QStringLiteral("mods"));
    ASSERT_TRUE(QFile::copy(CarpetaBinarios() + QStringLiteral("/XGNPRUEBA.qmod"), carpeta + QStringLiteral("XGNPRUEBA.qmod")));
    ASSERT_TRUE(QFile::copy(CarpetaBinarios() + QStringLiteral("/XGNREBELDE.qmod"),
                            carpeta + QStringLiteral("mods/XGNPRUEBA.qmod")));
    Lanzar({"mods/XGNPRUEBA.qmod", " ", "Demo"});
    EjecutarModulo();
    const QString mapas = Proc("maps");
    EXPECT_TRUE(mapas.contains(carpeta + QStringLiteral("XGNPRUEBA.qmod")));
    EXPECT_FALSE(mapas.contains(carpeta + QStringLiteral("mods/"))) << "the planted file was loaded";
    const QStringList carga = Llamadas().filter(QStringLiteral("VlmLoadDll")).value(0).split(QLatin1Char('\t'));
    ASSERT_EQ(carga.size(), 10);
    EXPECT_TRUE(carga[9].startsWith(QLatin1String("1.2.3.4;"))) << "the version of the file the program names";
}

TEST_F(ProcesoLanzador, UnaRaizRelativaSigueNombrandoLaSuiteTrasCambiarDeCarpeta)
{
    const QString raiz = fTrabajo.filePath(QStringLiteral("suite-rel/"));
    QDir().mkpath(raiz + QStringLiteral("GGen/bin1"));
    ASSERT_TRUE(QFile::copy(CarpetaBinarios() + QStringLiteral("/XGNREBELDE.qmod"), raiz + QStringLiteral("GGen/bin1/XGNREBELDE.qmod")));
    EscribirArchivo(raiz + QStringLiteral("Version/Conexiones.ini"), "[Demo]\n" + fSqlite.LineasAlias().toUtf8());
    QByteArray instalacion = LeerArchivo(qEnvironmentVariable("ARVELO_INSTALACION"));
    instalacion.replace(QFile::encodeName(TSuitePrueba::Preparar().Raiz()), "suite-rel/");
    ASSERT_TRUE(instalacion.contains("RaizVelkor=suite-rel/"));
    const QString ruta = fTrabajo.filePath(QStringLiteral("instalacion.ini"));
    EscribirArchivo(ruta, instalacion);
    fEntorno.insert(QStringLiteral("ARVELO_INSTALACION"), ruta);

    // The module fails at once: the run leaves the launcher in the module's folder, ready for another.
    Lanzar({"XGNREBELDE", " ", "Demo", " ", " ", " ", " ", "lanzar-carga"});
    EjecutarModulo();
    CerrarMensaje();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Llamadas().size() == 1; }, kEspera));
    Pulsar(VentanaPrincipal(), "Return");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Llamadas().size() == 2; }, kEspera))
        << "the second run found the alias file and the module again";
}
} // namespace
