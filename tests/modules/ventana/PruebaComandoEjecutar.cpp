#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCryptographicHash>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#include "comun/BasesPrueba.h"
#include "comun/Entorno.h"
#include "comun/EventosPorControl.h"
#include "comun/ImprimirQt.h"
#include "comun/Mensajes.h"
#include "comun/SuitePrueba.h"
#include "launcher/AreaModulo.h"
#include "launcher/TBarraEstado.h"
#include "launcher/TCajaDesplazable.h"
#include "launcher/TComboAlias.h"
#include "launcher/TFrmArvelo.h"
#include "platform/Plataforma.h"
#include "settings/TKXmlIniFile.h"
#include "startup/InfoArchivo.h"

namespace {
class TEntornoEjecutar : public ::testing::Environment
{
public:
    void SetUp() override
    {
        TSuitePrueba &suite = TSuitePrueba::Preparar();
        const QString modulos = suite.Raiz() + QStringLiteral("GGen/bin1/");
        QDir().mkpath(modulos);
        for (const QString &modulo :
             {QStringLiteral("XGNPRUEBA.qmod"), QStringLiteral("XGNSINLOAD.qmod"), QStringLiteral("XGNSINDESCARGA.qmod"),
              QStringLiteral("XGNREBELDE.qmod")})
            QFile::copy(CarpetaBinarios() + QLatin1Char('/') + modulo, modulos + modulo);
        EscribirArchivo(modulos + QStringLiteral("XGNNOESLIB.qmod"), "esto no es una biblioteca");
    }
};
const auto *const kEntorno = ::testing::AddGlobalTestEnvironment(new TEntornoEjecutar);

class Ejecutar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TSuitePrueba &suite = TSuitePrueba::Preparar();
        suite.NuevaCarpetaUsuario();
        fSqlite.CrearTablaSesiones();
        suite.EscribirAlias("[Demo]\n" + fSqlite.LineasAlias().toUtf8() + "[Perdido]\nDriverID=SQLITE\nDataBase=" +
                            QFile::encodeName(fCarpeta.filePath("no.db")) + "\n");
        fRegistro = fCarpeta.filePath(QStringLiteral("registro.txt"));
        qputenv("ARVELO_REGISTRO_MODULO", QFile::encodeName(fRegistro));
        QDir::setCurrent(fCarpeta.path());
    }

    void TearDown() override { qunsetenv("ARVELO_REGISTRO_MODULO"); }

    QList<QStringList> Llamadas() const
    {
        QList<QStringList> llamadas;
        for (const QString &linea : QString::fromUtf8(LeerArchivo(fRegistro)).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            llamadas.append(linea.split(QLatin1Char('\t')));
        return llamadas;
    }

    static int FilasSesion(TBasePrueba &base, const QString &usuario)
    {
        QSqlQuery consulta(base.Directa());
        consulta.prepare(QStringLiteral("SELECT COUNT(*) FROM OP_SESIO WHERE SES_USUA = ?"));
        consulta.addBindValue(usuario);
        return consulta.exec() && consulta.next() ? consulta.value(0).toInt() : -1;
    }
    int FilasSesion(const QString &usuario) { return FilasSesion(fSqlite, usuario); }

    QStringList Pulsar(TFrmArvelo &ventana)
    {
        return CapturarMensajes([&] { QTest::mouseClick(ventana.BtnEjecutar, Qt::LeftButton); });
    }

    QTemporaryDir fCarpeta;
    TBaseSqlite fSqlite;
    QString fRegistro;
};

} // namespace

TEST_F(Ejecutar, UnProgramaCorreDeExtremoAExtremoYSeHospedaEnLaVentana)
{
    RVentanaAbierta abierta = AbrirVentana({"XGNPRUEBA", "TCP", "demo", "srv", "USR", "pw", "12ASNSNNSSSS", "par=1"});
    TFrmArvelo &v = *abierta.Ventana;
    ASSERT_TRUE(v.MniShowFrmEmb->isChecked());
    EXPECT_TRUE(Pulsar(v).isEmpty());

    const QString modulo = TSuitePrueba::Preparar().Raiz() + QStringLiteral("GGen/bin1/XGNPRUEBA.qmod");
    const QList<QStringList> llamadas = Llamadas();
    ASSERT_GE(llamadas.size(), 2);
    const QStringList carga = llamadas[0];
    ASSERT_EQ(carga.size(), 10);
    EXPECT_EQ(carga[0], "VlmLoadDll");
    EXPECT_EQ(carga[1].toUInt(), v.IdVentanaAplicacion());
    EXPECT_NE(carga[1].toUInt(), 0u);
    EXPECT_EQ(carga.mid(2, 7), (QStringList{"TCP", "demo", "srv", "USR", "pw", "12ASNSNNSSSS", "par=1"}));
    EXPECT_EQ(carga[9], VersionArchivo(modulo) + ";" + FechaArchivo(modulo));
    EXPECT_EQ(carga[9].section(';', 0, 0), "1.2.3.4");
    EXPECT_EQ(FilasSesion("USR"), 1);
    EXPECT_EQ(QDir::currentPath() + "/", TSuitePrueba::Preparar().Raiz() + "GGen/bin1/");

    EXPECT_FALSE(v.PnlOpts->isVisible());
    EXPECT_EQ(v.LblCodProg->text(), "XGNPRUEBA.qmod");
    EXPECT_EQ(v.LblVersion->text(), "1.2.3.4");
    EXPECT_EQ(v.LblAlias->text(), "demo");
    EXPECT_EQ(v.HdlFrmModulo, v.FFrmHandle);
    // A widget of the same process is taken in as a child widget, so it is found as one.
    auto *hospedada = v.SbxFrmQMOD->findChild<QWidget *>(QStringLiteral("FrmPrueba"));
    ASSERT_TRUE(hospedada);
    EXPECT_EQ(hospedada->pos(), QPoint(8, 8));
    EXPECT_EQ(llamadas.back()[0], "CambiarTamano");

    // Widening the window widens the hosting area: the module is told its new room.
    const int antes = static_cast<int>(Llamadas().size());
    const int anchoAntes = llamadas.back().value(2).toInt();
    v.resize(v.width() + 100, v.height());
    QTest::qWait(50);
    const QList<QStringList> despues = Llamadas();
    ASSERT_GT(despues.size(), antes);
    EXPECT_EQ(despues.back()[0], "CambiarTamano");
    EXPECT_GT(despues.back().value(2).toInt(), anchoAntes);

    EXPECT_TRUE(v.close());
    const QList<QStringList> finales = Llamadas();
    EXPECT_EQ(std::count_if(finales.begin(), finales.end(), [](const QStringList &l) { return l[0] == "VlmUnLoadDll"; }), 1);
    EXPECT_EQ(v.HdlModulo, nullptr);
}

// Made once the window is painted, while the user still chooses, and never shown: the press
// then hands the module a window that already exists.
// The suite's program texts do not keep the letter case of the module's file: a code typed in
// lower case runs the module, with the version and name of the file it loaded.
TEST_F(Ejecutar, UnCodigoEnMinusculasCorreElModulo)
{
    RVentanaAbierta abierta = AbrirVentana({"xgnprueba", " ", "demo"});
    TFrmArvelo &v = *abierta.Ventana;
    EXPECT_TRUE(Pulsar(v).isEmpty());
    const QList<QStringList> llamadas = Llamadas();
    ASSERT_FALSE(llamadas.isEmpty());
    EXPECT_EQ(llamadas[0][0], "VlmLoadDll");
    EXPECT_EQ(llamadas[0][9].section(';', 0, 0), "1.2.3.4");
    EXPECT_EQ(v.LblCodProg->text(), "XGNPRUEBA.qmod");
    v.close();
}

TEST_F(Ejecutar, LaVentanaDeAplicacionEsperaHechaYOcultaAntesDePulsar)
{
    RVentanaAbierta abierta = AbrirVentana({"XGNPRUEBA", "DCOM", "Demo"});
    TFrmArvelo &v = *abierta.Ventana;
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.FVentanaAplicacion && v.FVentanaAplicacion->internalWinId() != 0; }))
        << "the application window was not made while idle";
    const auto aplicacion = static_cast<uint32_t>(v.FVentanaAplicacion->internalWinId());
    EXPECT_FALSE(Plataforma::Actual().VentanaMostrada(aplicacion));

    EXPECT_TRUE(Pulsar(v).isEmpty());
    const QList<QStringList> llamadas = Llamadas();
    ASSERT_FALSE(llamadas.isEmpty());
    EXPECT_EQ(llamadas[0][1].toUInt(), aplicacion);
    EXPECT_FALSE(Plataforma::Actual().VentanaMostrada(aplicacion));
}

TEST_F(Ejecutar, SinMostrarEnLaVentanaElModuloQuedaAparteYElLanzadorFijo)
{
    RVentanaAbierta abierta = AbrirVentana({"XGNPRUEBA", " ", "Demo", " ", "USR2"});
    TFrmArvelo &v = *abierta.Ventana;
    v.MniShowFrmEmb->trigger();
    ASSERT_FALSE(v.MniShowFrmEmb->isChecked());
    EXPECT_TRUE(Pulsar(v).isEmpty());
    ASSERT_FALSE(Llamadas().isEmpty());
    EXPECT_EQ(v.HdlFrmModulo, 0u);
    QWidget *modulo = QWidget::find(v.FFrmHandle);
    ASSERT_TRUE(modulo);
    EXPECT_TRUE(modulo->isWindow());
    EXPECT_FALSE(v.SbxFrmQMOD->findChild<QWidget *>(QStringLiteral("FrmPrueba")));
    EXPECT_EQ(v.frameGeometry().size(), QSize(860, 89));
    EXPECT_EQ(v.minimumSize(), v.maximumSize());
    v.close();
}

struct CasoFallo
{
    QStringList parametros;
    QString mensaje;
};

class FalloEjecutar : public Ejecutar, public ::testing::WithParamInterface<CasoFallo>
{
};

TEST_P(FalloEjecutar, DaSuMensajeYLaVentanaQuedaLista)
{
    const CasoFallo caso = GetParam();
    RVentanaAbierta abierta = AbrirVentana(caso.parametros);
    TFrmArvelo &v = *abierta.Ventana;
    QString mensaje = caso.mensaje;
    mensaje.replace("<raiz>", TSuitePrueba::Preparar().Raiz());
    EXPECT_EQ(Pulsar(v), QStringList{mensaje});
    EXPECT_EQ(v.HdlModulo, nullptr);
    EXPECT_TRUE(v.PnlOpts->isVisible());
    EXPECT_TRUE(v.BtnEjecutar->isEnabled());
    EXPECT_EQ(v.focusWidget(), v.BtnEjecutar) << "Enter must run again, not press Salir";
    EXPECT_FALSE(v.PnlLoading->isVisible());
    EXPECT_TRUE(Llamadas().isEmpty());
    v.close();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, FalloEjecutar,
    ::testing::Values(
        CasoFallo{{" ", " ", "Demo"}, "Debe establecer un código de programa a ejecutar."},
        CasoFallo{{"XGNPRUEBA", " ", "No'Existe"},
                  "El alias 'No''Existe' no se encuentra definido en la configuración de conexiones."},
        CasoFallo{{"XGNPRUEBA", " ", "Perdido"}, "No se pudo conectar al alias \"Perdido\""},
        CasoFallo{{"XGNNOEXISTE", " ", "Demo"},
                  "No se ha cargado el módulo 'XGNNOEXISTE.qmod' en el directorio '<raiz>GGen/bin1/'"},
        CasoFallo{{"XGNNOESLIB", " ", "Demo"},
                  "No se ha cargado el módulo 'XGNNOESLIB.qmod' en el directorio '<raiz>GGen/bin1/'"}),
    // named by program and alias
    [](const auto &info) { return NombreDeCaso(info.param.parametros[0].trimmed() + " " + info.param.parametros[2]); });

// A module file copied only in part (a copy still under way, a full disk) is no library: loading
// it would touch bytes that the file does not hold, and the launcher would die of it.
class ModuloCortado : public Ejecutar, public ::testing::WithParamInterface<qint64>
{
};

TEST_P(ModuloCortado, NoSeCargaYLaVentanaQuedaLista)
{
    const QByteArray entero = LeerArchivo(CarpetaBinarios() + QStringLiteral("/XGNDEMOQT.qmod"));
    ASSERT_GT(entero.size(), 12000);
    const qint64 largo = GetParam() > 0 ? GetParam() : entero.size() + GetParam(); // negative: cut from the end
    EscribirArchivo(fCarpeta.filePath(QStringLiteral("XGNCORTADO.qmod")), entero.left(largo));
    RVentanaAbierta abierta = AbrirVentana({"XGNCORTADO", " ", "Demo"});
    TFrmArvelo &v = *abierta.Ventana;
    EXPECT_EQ(Pulsar(v), QStringList{QStringLiteral("No se ha cargado el módulo 'XGNCORTADO.qmod' en el directorio '%1/'")
                                         .arg(QDir::currentPath())});
    EXPECT_EQ(v.HdlModulo, nullptr);
    EXPECT_TRUE(v.BtnEjecutar->isEnabled());
    EXPECT_TRUE(v.PnlOpts->isVisible());
    v.close();
}

INSTANTIATE_TEST_SUITE_P(Cortes, ModuloCortado, ::testing::Values(1000, 4096, 12000, -1), [](const auto &info) {
    return info.param > 0 ? "de_" + std::to_string(info.param) : std::string("sin_el_ultimo_byte");
});

namespace {
constexpr int kMilisegundosFifo = 5000;

// Opens the FIFO for writing once the time is up, and again until the object goes, so that a
// reader waiting on it goes on: a launcher that opened it fails the test instead of hanging it.
class TSueltaFifo
{
public:
    explicit TSueltaFifo(const QString &ruta) : fRuta(QFile::encodeName(ruta)), fHilo([this] { Soltar(); }) {}
    ~TSueltaFifo()
    {
        fFin = true;
        fHilo.join();
    }
    TSueltaFifo(const TSueltaFifo &) = delete;
    TSueltaFifo &operator=(const TSueltaFifo &) = delete;

private:
    void Soltar()
    {
        QElapsedTimer desde;
        desde.start();
        for (; !fFin; std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
            if (desde.elapsed() < kMilisegundosFifo)
                continue;
            const int escritura = ::open(fRuta.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (escritura >= 0)
                ::close(escritura);
        }
    }

    const QByteArray fRuta;
    std::atomic<bool> fFin{false};
    std::thread fHilo;
};

struct CasoNoRegular
{
    const char *nombre;
    const char *programa;
    bool fifo; // else a symbolic link to a device
    const char *mensaje; // none: the module of the suite folder runs
};

void PrintTo(const CasoNoRegular &caso, std::ostream *salida) { *salida << caso.nombre; }

class ModuloNoRegular : public Ejecutar, public ::testing::WithParamInterface<CasoNoRegular>
{
};
} // namespace

// Something that is no regular file where the module is first looked for counts as no file there:
// the module folder is taken, and what is in the way is never opened.
TEST_P(ModuloNoRegular, CuentaComoNingunArchivo)
{
    const CasoNoRegular caso = GetParam();
    const QString enElCamino = fCarpeta.filePath(QString::fromLatin1(caso.programa) + QStringLiteral(".qmod"));
    if (caso.fifo)
        CrearFifo(enElCamino);
    else
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), enElCamino));
    const TSueltaFifo suelta(enElCamino);
    RVentanaAbierta abierta = AbrirVentana({caso.programa, " ", "Demo"});
    TFrmArvelo &v = *abierta.Ventana;
    QElapsedTimer desde;
    desde.start();
    const QStringList mensajes = Pulsar(v);
    EXPECT_LT(desde.elapsed(), kMilisegundosFifo) << "the run waited on what is in the way";
    const QString carpetaModulos = TSuitePrueba::Preparar().Raiz() + QStringLiteral("GGen/bin1/");
    EXPECT_EQ(QDir::currentPath() + QLatin1Char('/'), carpetaModulos);
    if (caso.mensaje) {
        EXPECT_EQ(mensajes, QStringList{QString::fromUtf8(caso.mensaje).replace("<raiz>", TSuitePrueba::Preparar().Raiz())});
        EXPECT_EQ(v.HdlModulo, nullptr);
    } else {
        EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" / ").toStdString();
        ASSERT_FALSE(Llamadas().isEmpty());
        EXPECT_EQ(Llamadas()[0][0], "VlmLoadDll");
    }
    v.close();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ModuloNoRegular,
    ::testing::Values(
        CasoNoRegular{"fifo_con_modulo", "XGNPRUEBA", true, nullptr},
        CasoNoRegular{"fifo_sin_modulo", "XGNNOEXISTE", true,
                      "No se ha cargado el módulo 'XGNNOEXISTE.qmod' en el directorio '<raiz>GGen/bin1/'"},
        CasoNoRegular{"enlace_con_modulo", "XGNPRUEBA", false, nullptr},
        CasoNoRegular{"enlace_sin_modulo", "XGNNOEXISTE", false,
                      "No se ha cargado el módulo 'XGNNOEXISTE.qmod' en el directorio '<raiz>GGen/bin1/'"}),
    [](const auto &info) { return std::string(info.param.nombre); });

TEST_F(Ejecutar, UnAliasVacioSeCitaComoDosComillas)
{
    RVentanaAbierta abierta = AbrirVentana({"XGNPRUEBA", " ", "Demo"});
    TFrmArvelo &v = *abierta.Ventana;
    v.CbxAlias->setEditText("");
    EXPECT_EQ(Pulsar(v), QStringList{"El alias '' no se encuentra definido en la configuración de conexiones."});
    v.close();
}

TEST_F(Ejecutar, UnaBibliotecaSinVlmLoadDllQuedaCargadaYNoMuestraNada)
{
    RVentanaAbierta abierta = AbrirVentana({"XGNSINLOAD", " ", "Demo", " ", "USR3"});
    TFrmArvelo &v = *abierta.Ventana;
    EXPECT_TRUE(Pulsar(v).isEmpty());
    EXPECT_NE(v.HdlModulo, nullptr);
    EXPECT_TRUE(v.PnlOpts->isVisible());
    EXPECT_EQ(FilasSesion("USR3"), 0);
    v.EdtServidor->setText("otro-servidor");
    EXPECT_TRUE(Pulsar(v).isEmpty()); // only saves
    EXPECT_EQ(v.FIniConfig->ReadString("INIC", "SERV", ""), "otro-servidor");
    EXPECT_TRUE(v.close());
    EXPECT_EQ(v.HdlModulo, nullptr);
}

TEST_F(Ejecutar, EnPostgresLaContrasenaCifradaAbreLaSesionYLlegaAlModulo)
{
    if (!HayServidorPostgres())
        GTEST_SKIP() << "sin servidor PostgreSQL de pruebas";
    TBasePostgres postgres;
    postgres.CrearTablaSesiones();
    const QString usuario = NombreUnico(QLatin1Char('u'));
    const QString enviada =
        QLatin1Char('C') + QString::fromLatin1(QCryptographicHash::hash("pw", QCryptographicHash::Sha256).toHex().toUpper());
    postgres.CrearUsuario(usuario, enviada);
    TSuitePrueba::Preparar().EscribirAlias("[Central]\n" + postgres.LineasAlias().toUtf8());

    RVentanaAbierta abierta = AbrirVentana({"XGNPRUEBA", " ", "Central", " ", usuario, "pw"});
    TFrmArvelo &v = *abierta.Ventana;
    v.MniCryptPassConn->trigger();
    ASSERT_TRUE(v.MniCryptPassConn->isChecked());
    EXPECT_EQ(Pulsar(v), QStringList());
    const QList<QStringList> llamadas = Llamadas();
    ASSERT_FALSE(llamadas.isEmpty());
    EXPECT_EQ(llamadas[0].value(6), enviada);
    EXPECT_EQ(FilasSesion(postgres, usuario), 1);
    v.close();
}

TEST_F(Ejecutar, EnPostgresUnaContrasenaEquivocadaNoConecta)
{
    if (!HayServidorPostgres())
        GTEST_SKIP() << "sin servidor PostgreSQL de pruebas";
    TBasePostgres postgres;
    postgres.CrearTablaSesiones();
    const QString usuario = NombreUnico(QLatin1Char('u'));
    postgres.CrearUsuario(usuario, QStringLiteral("la-buena"));
    TSuitePrueba::Preparar().EscribirAlias("[Central]\n" + postgres.LineasAlias().toUtf8());
    RVentanaAbierta abierta = AbrirVentana({"XGNPRUEBA", " ", "central", " ", usuario, "la-mala"});
    EXPECT_EQ(Pulsar(*abierta.Ventana), QStringList{"No se pudo conectar al alias \"central\""});
    EXPECT_EQ(FilasSesion(postgres, usuario), 0);
    abierta.Ventana->close();
}

TEST_F(Ejecutar, CerrarDuranteLaCorridaEsperaASuFinYDescargaElModulo)
{
    RVentanaAbierta abierta = AbrirVentana({"XGNPRUEBA", " ", "Demo", " ", "USR4"});
    TFrmArvelo &v = *abierta.Ventana;
    // The run lets pending events through; this close arrives in the middle of it.
    QCoreApplication::postEvent(&v, new QCloseEvent);
    EXPECT_EQ(Pulsar(v), QStringList());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !v.isVisible(); }));
    const QList<QStringList> llamadas = Llamadas();
    ASSERT_FALSE(llamadas.isEmpty());
    EXPECT_EQ(llamadas.front()[0], "VlmLoadDll");
    EXPECT_EQ(llamadas.back(), QStringList{"VlmUnLoadDll"});
    EXPECT_EQ(v.HdlModulo, nullptr);
    EXPECT_FALSE(v.FIniConfig);
}

struct CasoSinDescarga
{
    const char *nombre;
    bool hospedada;
    const char *parametros; // "cero": the module hands back no window
};

class CerrarSinDescarga : public Ejecutar, public ::testing::WithParamInterface<CasoSinDescarga>
{
};

TEST_P(CerrarSinDescarga, LaVentanaNoSobreviveASuBiblioteca)
{
    const CasoSinDescarga &caso = GetParam();
    auto abierta = std::make_unique<RVentanaAbierta>(
        AbrirVentana({"XGNSINDESCARGA", " ", "Demo", " ", "USR5", " ", " ", caso.parametros}));
    TFrmArvelo &v = *abierta->Ventana;
    v.MniShowFrmEmb->setChecked(caso.hospedada);
    EXPECT_EQ(Pulsar(v), QStringList());
    ASSERT_NE(v.HdlModulo, nullptr);
    EXPECT_TRUE(v.close());
    QTest::qWait(20);
    const QWidgetList controles = QApplication::allWidgets();
    EXPECT_TRUE(std::none_of(controles.begin(), controles.end(), [](const QWidget *control) {
        return control->objectName() == QStringLiteral("FrmSinDescarga");
    }));
    abierta.reset(); // the window and what it hosts go; a widget of the freed library would crash here
}

INSTANTIATE_TEST_SUITE_P(Modos, CerrarSinDescarga,
                         ::testing::Values(CasoSinDescarga{"hospedada", true, " "},
                                           CasoSinDescarga{"aparte", false, " "},
                                           CasoSinDescarga{"hospedada_sin_devolver", true, "cero"},
                                           CasoSinDescarga{"aparte_sin_devolver", false, "cero"}),
                         [](const auto &info) { return std::string(info.param.nombre); });

// The module's last room is the one of the hosting area's client area as it stays, scroll bars
// included, and the module's window, taking that room, ends 8 pixels inside what is visible on the
// right and below, as far as the area is larger than what the module was captured at.
TEST_F(Ejecutar, ElModuloTomaElSitioDelAreaVisibleQueQueda)
{
    const QString programa = TSuitePrueba::Preparar().Raiz() + QStringLiteral("GGen/bin1/XGNPRUEBA.qmod");
    RVentanaAbierta abierta = AbrirVentana({programa, " ", "Demo", " ", "USR6"});
    TFrmArvelo &v = *abierta.Ventana;
    ASSERT_TRUE(v.MniShowFrmEmb->isChecked());
    EXPECT_TRUE(Pulsar(v).isEmpty());
    // The strip shows the program as the run found it, not the box's text with its folder.
    EXPECT_EQ(v.LblCodProg->text(), "XGNPRUEBA.qmod");
    auto *hospedada = v.SbxFrmQMOD->findChild<QWidget *>(QStringLiteral("FrmPrueba"));
    ASSERT_TRUE(hospedada);

    const auto comprobar = [&](bool anchoDentro, bool altoDentro) {
        QTest::qWait(100);
        const QList<QStringList> llamadas = Llamadas();
        ASSERT_FALSE(llamadas.isEmpty());
        ASSERT_EQ(llamadas.back().value(0), "CambiarTamano");
        const QWidget *visible = v.SbxFrmQMOD->viewport();
        const RAreaModulo formula = CalcularArea(visible->size(), v.RectFrmModulo, true);
        EXPECT_EQ(llamadas.back().value(1).toInt(), formula.Alto);
        EXPECT_EQ(llamadas.back().value(2).toInt(), formula.Ancho);
        const QRect enLoVisible(hospedada->mapTo(visible, QPoint(0, 0)), hospedada->size());
        EXPECT_EQ(enLoVisible, QRect(8, 8, formula.Ancho, formula.Alto));
        if (anchoDentro) {
            EXPECT_EQ(visible->width() - (enLoVisible.right() + 1), 8);
        }
        if (altoDentro) {
            EXPECT_EQ(visible->height() - (enLoVisible.bottom() + 1), 8);
        }
    };
    {
        SCOPED_TRACE("tras la corrida");
        comprobar(true, true);
    }
    // Wider and lower: the module keeps the height it was captured at, and the area scrolls.
    v.resize(1000, 700);
    {
        SCOPED_TRACE("tras 1000 x 700");
        comprobar(true, false);
    }
    v.close();
}

namespace {
// What the display shows of the window now.
QImage Pantalla(const TFrmArvelo &v)
{
    return QGuiApplication::primaryScreen()->grabWindow(v.winId()).toImage();
}

// The window as the display shows it after the run, and as it shows it once it is painted whole
// again: a part left from a state that lasted a moment shows as a difference.
void EsperarPantallaFinal(TFrmArvelo &v, const char *nombre)
{
    QTest::qWait(100);
    const QImage tras = Pantalla(v);
    v.repaint();
    QTest::qWait(100);
    const QImage repintada = Pantalla(v);
    if (!qEnvironmentVariableIsEmpty("ARVELO_CAPTURAS"))
        tras.save(qEnvironmentVariable("ARVELO_CAPTURAS") + QLatin1Char('/') + QLatin1String(nombre) + ".png");
    EXPECT_EQ(tras, repintada);
}
} // namespace

// The run goes through the run-information state, the room and the hosting painted once: the
// module is told only the room of the area it ends in, and the screen is the final one.
TEST_F(Ejecutar, LaCorridaTerminaConElSitioYLaPantallaDelAreaFinal)
{
    RVentanaAbierta abierta = AbrirVentana({"XGNPRUEBA", " ", "Demo", " ", "USR7"});
    TFrmArvelo &v = *abierta.Ventana;
    ASSERT_TRUE(v.MniShowFrmEmb->isChecked());
    EXPECT_TRUE(Pulsar(v).isEmpty());
    EsperarPantallaFinal(v, "hospedada");
    const QList<QStringList> llamadas = Llamadas();
    ASSERT_GE(llamadas.size(), 2);
    const RAreaModulo formula = CalcularArea(v.SbxFrmQMOD->viewport()->size(), v.RectFrmModulo, true);
    for (const QStringList &llamada : llamadas.mid(1))
        EXPECT_EQ(llamada, (QStringList{"CambiarTamano", QString::number(formula.Alto), QString::number(formula.Ancho)}));
    v.close();
}

namespace {
// Counts the paints the module's window gets while it is still a window of its own.
class TPinturasAparte : public QObject
{
public:
    int Pinturas = 0;

    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        auto *control = qobject_cast<QWidget *>(objeto);
        if (evento->type() == QEvent::Paint && control && control->objectName() == QLatin1String("FrmPrueba")
            && control->isWindow())
            ++Pinturas;
        return false;
    }
};
} // namespace

// The module shows its window as a window of its own and is told its room before the window is
// taken in: it is not painted there, at a size and place it leaves at once, but once, hosted.
TEST_F(Ejecutar, LaVentanaDelModuloSePintaSoloHospedada)
{
    RVentanaAbierta abierta = AbrirVentana({"XGNPRUEBA", " ", "Demo", " ", "USR7"});
    TFrmArvelo &v = *abierta.Ventana;
    ASSERT_TRUE(v.MniShowFrmEmb->isChecked());
    TPinturasAparte pinturas;
    qApp->installEventFilter(&pinturas);
    EXPECT_TRUE(Pulsar(v).isEmpty());
    EsperarPantallaFinal(v, "hospedada_sin_pintura_aparte");
    qApp->removeEventFilter(&pinturas);
    EXPECT_EQ(pinturas.Pinturas, 0);
    v.close();
}

// The run paints what it changed, each control once: a caption inside the information panel is
// not painted again on its own, and the status bar and the company box, which the run leaves as
// they were, not at all;
// also when the module's window holds a control with a native window of its own, which the
// display exposes on its own while the window is taken in.
class PinturaDeLaCorrida : public Ejecutar, public ::testing::WithParamInterface<QStringList>
{
};

TEST_P(PinturaDeLaCorrida, PintaCadaControlUnaVezComoMucho)
{
    RVentanaAbierta abierta = AbrirVentana(GetParam());
    TFrmArvelo &v = *abierta.Ventana;
    ASSERT_TRUE(v.MniShowFrmEmb->isChecked());
    // Active, as a window is once a person clicks in it. Left to the pointer, the focus would go
    // to the module's window while it is a window of its own under the pointer and come back once
    // the run is over, and coming back repaints the focused control.
    v.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    QTest::qWait(100);
    TEventosPorControl pinturas(v, QEvent::Paint);
    qApp->installEventFilter(&pinturas);
    EXPECT_TRUE(Pulsar(v).isEmpty());
    QTest::qWait(100);
    qApp->removeEventFilter(&pinturas);
    ASSERT_NE(v.HdlFrmModulo, 0u);
    EXPECT_EQ(pinturas.Veces[v.LblCodProg], 1);
    EXPECT_EQ(pinturas.Veces[v.SbMain], 0);
    // Nor is the company box, which the user left as the launcher filled it.
    EXPECT_EQ(pinturas.Veces[v.EdtCodEmpr], 0);
    // The options panel, which the run hides, showed the press and the loading panel before.
    for (const auto &[control, veces] : pinturas.Veces) {
        if (control->isVisible()) {
            EXPECT_LE(veces, 1) << qPrintable(control->objectName()) << " " << control->metaObject()->className();
        }
    }
    EsperarPantallaFinal(v, "pintada_una_vez");
    v.close();
}

INSTANTIATE_TEST_SUITE_P(Modulos, PinturaDeLaCorrida,
                         ::testing::Values(QStringList{"XGNPRUEBA", " ", "Demo", " ", "USR7"},
                                           QStringList{"XGNREBELDE", " ", "Demo", " ", "USR7", " ", " ", "hija-nativa"}),
                         [](const auto &caso) { return caso.param.first().toStdString(); });

// Shown apart, the module's window is painted there once the run is over.
TEST_F(Ejecutar, LaVentanaDelModuloQueQuedaAparteSePintaTrasLaCorrida)
{
    RVentanaAbierta abierta = AbrirVentana({"XGNPRUEBA", " ", "Demo", " ", "USR7"});
    TFrmArvelo &v = *abierta.Ventana;
    v.MniShowFrmEmb->setChecked(false);
    TPinturasAparte pinturas;
    qApp->installEventFilter(&pinturas);
    EXPECT_TRUE(Pulsar(v).isEmpty());
    QTest::qWait(100);
    qApp->removeEventFilter(&pinturas);
    EXPECT_GT(pinturas.Pinturas, 0);
    v.close();
}
