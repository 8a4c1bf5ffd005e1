#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <functional>
#include <iostream>
#include <memory>
#include <vector>

#include "comun/BasesPrueba.h"
#include "comun/Entorno.h"
#include "comun/SuitePrueba.h"
#include "connection/ConexionAlias.h"

namespace {
class TEntornoCarga : public ::testing::Environment
{
public:
    void SetUp() override { TSuitePrueba::Preparar(); }
};
const auto *const kEntorno = ::testing::AddGlobalTestEnvironment(new TEntornoCarga);

// A bound against a hang, not a measure: the processes normally end in a few seconds.
constexpr int kLimiteMs = 100000;

bool BienFormado(const QByteArray &texto)
{
    QXmlStreamReader lector(texto);
    while (!lector.atEnd())
        lector.readNext();
    return !lector.hasError();
}

// Launcher processes started together: each says "listo" once set up, and all are then told to
// go at once.
class TGrupoLanzadores
{
public:
    ~TGrupoLanzadores()
    {
        for (auto &proceso : fProcesos)
            if (proceso->state() != QProcess::NotRunning) {
                proceso->kill();
                proceso->waitForFinished();
            }
    }

    void Iniciar(const QStringList &argumentos, const QProcessEnvironment &entorno)
    {
        auto proceso = std::make_unique<QProcess>();
        proceso->setProcessEnvironment(entorno);
        proceso->start(CarpetaBinarios() + QStringLiteral("/lanzador_carga"), argumentos);
        fProcesos.push_back(std::move(proceso));
    }

    // True when all got ready in time; then they are told to start.
    bool Arrancar()
    {
        for (auto &proceso : fProcesos) {
            while (!proceso->canReadLine())
                if (fLimite.hasExpired() || !proceso->waitForReadyRead(static_cast<int>(fLimite.remainingTime())))
                    return false;
            if (proceso->readLine().trimmed() != "listo")
                return false;
        }
        // Written at once: left in the buffers, each word would leave only when its process is waited for.
        for (auto &proceso : fProcesos)
            if (proceso->write("\n") != 1 || !proceso->waitForBytesWritten(static_cast<int>(fLimite.remainingTime())))
                return false;
        return true;
    }

    // Runs the action over and over until every process has ended, once more after that; false
    // when they outlive the bound.
    bool EsperarFin(const std::function<void()> &accion)
    {
        bool terminados = false;
        do {
            terminados = Terminados();
            accion();
        } while (!terminados && !fLimite.hasExpired());
        return terminados;
    }

    // Each process's exit code, and what it said on its error output when it failed.
    QStringList Fallos()
    {
        QStringList fallos;
        for (std::size_t i = 0; i < fProcesos.size(); ++i) {
            QProcess &proceso = *fProcesos[i];
            if (proceso.exitStatus() != QProcess::NormalExit || proceso.exitCode() != 0)
                fallos << QStringLiteral("%1: salida %2: %3")
                              .arg(i)
                              .arg(proceso.exitCode())
                              .arg(QString::fromUtf8(proceso.readAllStandardError()).trimmed());
        }
        return fallos;
    }

    QByteArray Salida(std::size_t i) { return fProcesos[i]->readAllStandardOutput(); }

private:
    bool Terminados()
    {
        for (auto &proceso : fProcesos)
            if (proceso->state() != QProcess::NotRunning && !proceso->waitForFinished(1))
                return false;
        return true;
    }

    std::vector<std::unique_ptr<QProcess>> fProcesos;
    QDeadlineTimer fLimite{kLimiteMs};
};

} // namespace

TEST(Carga, VeinteLanzadoresGuardanElMismoArchivoYQuedaUnGuardadoEntero)
{
    constexpr int kLanzadores = 20;
    constexpr int kVeces = 10;
    TSuitePrueba &suite = TSuitePrueba::Preparar();
    suite.NuevaCarpetaUsuario();
    suite.EscribirAlias("[Demo]\nDriverID=SQLITE\nServer=\nDataBase=/no/existe.db\n");
    const QString archivo = qEnvironmentVariable("LOCALAPPDATA") + QStringLiteral("/Sartaven/lanzador_carga/lanzador_carga.xml");
    QTemporaryDir esperados;

    TGrupoLanzadores grupo;
    for (int n = 0; n < kLanzadores; ++n) {
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("ARVELO_CARGA_ESPERADO"), esperados.filePath(QString::number(n)));
        grupo.Iniciar({QStringLiteral("guardar"), QString::number(n), QString::number(kVeces)}, entorno);
    }
    ASSERT_TRUE(grupo.Arrancar()) << grupo.Fallos().join('\n').toStdString();
    int lecturas = 0;
    QList<QByteArray> rotas;
    const bool terminados = grupo.EsperarFin([&] {
        // Once written, the file is only ever replaced, never missing.
        if (QFileInfo::exists(archivo)) {
            const QByteArray texto = LeerArchivo(archivo);
            ++lecturas;
            if (!BienFormado(texto))
                rotas << texto;
        }
    });
    ASSERT_TRUE(terminados) << "los lanzadores no terminaron";
    ASSERT_EQ(grupo.Fallos(), QStringList());

    EXPECT_EQ(rotas.size(), 0) << rotas.value(0).toStdString();
    QList<QByteArray> textos;
    for (int n = 0; n < kLanzadores; ++n)
        textos << LeerArchivo(esperados.filePath(QString::number(n)));
    const QByteArray final = LeerArchivo(archivo);
    const qsizetype ganador = textos.indexOf(final);
    EXPECT_GE(ganador, 0) << final.toStdString();
    EXPECT_TRUE(final.contains("srv-" + QByteArray::number(ganador) + "<"));
    EXPECT_EQ(QSet<QByteArray>(textos.begin(), textos.end()).size(), kLanzadores) << "each process writes its own text";
    EXPECT_EQ(QFileInfo(archivo).dir().entryList(QDir::Files | QDir::Hidden), QStringList{"lanzador_carga.xml"})
        << "no temporary file is left behind";
    RecordProperty("lecturas", lecturas);
    std::cout << lecturas << " lecturas durante los guardados; ganó el lanzador " << ganador << std::endl;
}

TEST(Carga, CincuentaSesionesDeUnUsuarioDesdeCincoProcesos)
{
    if (!HayServidorPostgres())
        GTEST_SKIP() << "sin servidor PostgreSQL de pruebas";
    constexpr int kProcesos = 5;
    constexpr int kSesiones = 10;
    TBasePostgres base;
    base.CrearTablaSesiones();
    const QString usuario = NombreUnico(QLatin1Char('u'));
    base.CrearUsuario(usuario, QStringLiteral("pw-carga"));
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("ARVELO_CARGA_ALIAS"), base.EscribirArchivoAlias(base.LineasAlias()));
    entorno.insert(QStringLiteral("ARVELO_CARGA_USUARIO"), usuario);
    entorno.insert(QStringLiteral("ARVELO_CARGA_PASSWORD"), QStringLiteral("pw-carga"));

    TGrupoLanzadores grupo;
    for (int i = 0; i < kProcesos; ++i)
        grupo.Iniciar({QStringLiteral("sesiones"), QString::number(kSesiones)}, entorno);
    ASSERT_TRUE(grupo.Arrancar()) << grupo.Fallos().join('\n').toStdString();
    ASSERT_TRUE(grupo.EsperarFin([] {})) << "los procesos no terminaron";
    ASSERT_EQ(grupo.Fallos(), QStringList());
    for (std::size_t i = 0; i < kProcesos; ++i)
        EXPECT_EQ(grupo.Salida(i), QByteArray("1\n").repeated(kSesiones)) << "proceso " << i;

    QSqlQuery consulta(base.Directa());
    consulta.prepare(QStringLiteral("SELECT SES_IPAD FROM OP_SESIO WHERE SES_USUA = ?"));
    consulta.addBindValue(usuario);
    ASSERT_TRUE(consulta.exec());
    QStringList direcciones;
    while (consulta.next())
        direcciones << consulta.value(0).toString().trimmed();
    // Without a lock, processes that look at the same moment may each add the first row; a
    // process renews once it sees a row of this address, its own at the latest.
    EXPECT_GE(direcciones.size(), 1);
    EXPECT_LE(direcciones.size(), kProcesos);
    EXPECT_EQ(direcciones.count(DireccionesIPLocales().value(0)), direcciones.size());
    RecordProperty("filas", static_cast<int>(direcciones.size()));
    std::cout << direcciones.size() << " filas de sesión para " << kProcesos * kSesiones << " registros" << std::endl;
}
