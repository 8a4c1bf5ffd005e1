// One run from "Ejecutar" to the hosted module window against the local PostgreSQL, in turns with
// its floor: the same database work done bare (the connection test, then a second connection with
// the session query and the renewal of the row), the same module loaded and its window hosted and
// painted in a bare Qt window. Prints the medians, launcher / floor (goal: at most 1.10) and, as a
// second figure, launcher / the database work alone, each ratio the median of the rounds' own.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "Medicion.h"
#include "launcher/TFrmArvelo.h"
#include "platform/Plataforma.h"

namespace {
constexpr int kVueltas = 30;
constexpr int kCalentamiento = 3;
// A press comes at least a person's reaction time after the window shows: by then the display has
// drawn it and the launcher has done what it does while the user chooses. The floor's window
// waits as long. Both are active, as a window is once a person clicks in it.
constexpr int kPausaAntesDePulsar = 50;
const QString kBase = QStringLiteral("arvelo_bench_ejecutar");

QString Entorno(const char *nombre) { return qEnvironmentVariable(nombre); }

QSqlDatabase Conexion(const QString &nombre, const QString &base)
{
    QSqlDatabase conexion = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nombre);
    conexion.setHostName(Entorno("ARVELO_PG_HOST"));
    conexion.setPort(Entorno("ARVELO_PG_PORT").toInt());
    conexion.setDatabaseName(base);
    conexion.setUserName(Entorno("ARVELO_PG_USER"));
    conexion.setPassword(Entorno("ARVELO_PG_PASSWORD"));
    return conexion;
}

bool Ejecutar(QSqlDatabase &conexion, const QString &sql)
{
    QSqlQuery consulta(conexion);
    if (consulta.exec(sql))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(consulta.lastError().text()));
    return false;
}

// A database of the benchmark's own with the session table.
bool PrepararBase()
{
    {
        QSqlDatabase administrador = Conexion(QStringLiteral("preparar"), QStringLiteral("postgres"));
        if (!administrador.open())
            return false;
        Ejecutar(administrador, QStringLiteral("DROP DATABASE IF EXISTS ") + kBase);
        if (!Ejecutar(administrador, QStringLiteral("CREATE DATABASE ") + kBase))
            return false;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("preparar"));
    QFile guion(QStringLiteral(ARVELO_DIR_FUENTES "/sql/op_sesio_pg.sql"));
    if (!guion.open(QIODevice::ReadOnly))
        return false;
    bool correcto = true;
    {
        QSqlDatabase base = Conexion(QStringLiteral("tabla"), kBase);
        correcto = base.open();
        for (const QString &sentencia : QString::fromUtf8(guion.readAll()).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (correcto && !sentencia.trimmed().isEmpty())
                correcto = Ejecutar(base, sentencia);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tabla"));
    return correcto;
}

// A suite folder whose alias names the benchmark's database and whose module folder holds the
// test module; the process reads its installation settings from it.
QString PrepararSuite(const QTemporaryDir &carpeta)
{
    const QString raiz = carpeta.path() + QStringLiteral("/velkor/");
    QDir().mkpath(raiz + QStringLiteral("Version"));
    QDir().mkpath(raiz + QStringLiteral("GGen/bin1"));
    QFile::copy(QStringLiteral(ARVELO_DIR_BIN "/XGNPRUEBA.qmod"), raiz + QStringLiteral("GGen/bin1/XGNPRUEBA.qmod"));
    QFile alias(raiz + QStringLiteral("Version/Conexiones.ini"));
    alias.open(QIODevice::WriteOnly);
    alias.write(QStringLiteral("[BENCH]\nDriverID=PG\nServer=%1:%2\nDataBase=%3\n")
                    .arg(Entorno("ARVELO_PG_HOST"), Entorno("ARVELO_PG_PORT"), kBase)
                    .toUtf8());
    QFile original(QStringLiteral(ARVELO_DIR_BIN "/instalacion.ini"));
    original.open(QIODevice::ReadOnly);
    QByteArray instalacion = original.readAll();
    instalacion.replace("RaizVelkor=/opt/velkor", "RaizVelkor=" + QFile::encodeName(raiz));
    QFile propia(carpeta.path() + QStringLiteral("/instalacion.ini"));
    propia.open(QIODevice::WriteOnly);
    propia.write(instalacion);
    qputenv("ARVELO_INSTALACION", QFile::encodeName(propia.fileName()));
    qputenv("LOCALAPPDATA", QFile::encodeName(carpeta.path() + QStringLiteral("/usuario")));
    return raiz + QStringLiteral("GGen/bin1/XGNPRUEBA.qmod");
}

// The launcher's run, from the press to the module's window in the hosting area, painted; tamano
// is the size its window ends the run with.
double CorridaLanzador(QSize &tamano)
{
    TFrmArvelo ventana({QStringLiteral("XGNPRUEBA"), QStringLiteral(" "), QStringLiteral("BENCH"), QStringLiteral(" "),
                        Entorno("ARVELO_PG_USER"), Entorno("ARVELO_PG_PASSWORD")});
    ventana.show();
    ventana.activateWindow();
    if (!QTest::qWaitForWindowActive(&ventana))
        return -1;
    QTest::qWait(kPausaAntesDePulsar);
    // The window's repaints are held until the run's last step and painted once after it, by the
    // event loop: that paint is part of the run, as the floor's own paint is part of its time.
    const double milisegundos = Milisegundos([&] {
        ventana.BtnEjecutarClick();
        QCoreApplication::processEvents();
    });
    const bool hospedada = ventana.HdlFrmModulo != 0;
    tamano = ventana.size();
    ventana.close();
    return hospedada ? milisegundos : -1;
}

// The user's session rows, and the renewal of the first, written by hand.
bool RenovarSesionDesnuda(QSqlDatabase &sesion)
{
    QSqlQuery consulta(sesion);
    consulta.prepare(QStringLiteral("SELECT * FROM OP_SESIO WHERE UPPER (SES_USUA) = UPPER (:u)"));
    consulta.bindValue(QStringLiteral(":u"), Entorno("ARVELO_PG_USER"));
    if (!consulta.exec() || !consulta.next())
        return false;
    QSqlQuery renovar(sesion);
    renovar.prepare(QStringLiteral("UPDATE OP_SESIO SET SES_FECX = ? WHERE SES_APLI = ? AND SES_TOKN = ? "
                                   "AND SES_IPAD = ? AND SES_USUA = ?"));
    renovar.addBindValue(QDateTime::currentDateTime().addSecs(1200));
    for (const char *columna : {"SES_APLI", "SES_TOKN", "SES_IPAD", "SES_USUA"})
        renovar.addBindValue(consulta.value(QString::fromLatin1(columna)));
    return renovar.exec();
}

// The same database work without the launcher: test connection, then the session query and renewal.
bool TrabajoBase()
{
    bool correcto = true;
    {
        QSqlDatabase prueba = Conexion(QStringLiteral("prueba"), kBase);
        correcto = prueba.open();
        prueba.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prueba"));
    {
        QSqlDatabase sesion = Conexion(QStringLiteral("sesion"), kBase);
        correcto = correcto && sesion.open() && RenovarSesionDesnuda(sesion);
        sesion.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("sesion"));
    return correcto;
}

double CorridaDesnuda()
{
    bool correcto = true;
    const double milisegundos = Milisegundos([&] { correcto = TrabajoBase(); });
    return correcto ? milisegundos : -1;
}

// A text as a module receives it; the module copies what it keeps.
using UTextoOle = std::unique_ptr<char16_t, decltype(&VlmFreeString)>;
UTextoOle TextoOle(const QString &texto)
{
    return UTextoOle(VlmAllocString(reinterpret_cast<const char16_t *>(texto.utf16()),
                                     static_cast<uint32_t>(texto.size())),
                     &VlmFreeString);
}

// The module started with the texts a run gives it, its window taken into a bare window at the
// launcher's place and told its room once, then painted; 0 when it gave no window.
uint32_t HospedarModulo(void *biblioteca, QWidget &anfitrion)
{
    Plataforma &plataforma = Plataforma::Actual();
    const auto cargar = reinterpret_cast<VlmLoadDllProc>(plataforma.BuscarSimbolo(biblioteca, "VlmLoadDll"));
    const auto tamano = reinterpret_cast<CambiarTamanoProc>(plataforma.BuscarSimbolo(biblioteca, "CambiarTamano"));
    const QStringList textos = {QStringLiteral("DCOM"), QStringLiteral("BENCH"), QStringLiteral("localhost"),
                                Entorno("ARVELO_PG_USER"), Entorno("ARVELO_PG_PASSWORD"),
                                QStringLiteral("0DSSSSSSSSS"), QString(), QStringLiteral("1.2.3.4;18/12/2026 10:15:42")};
    std::vector<UTextoOle> ole;
    for (const QString &texto : textos)
        ole.push_back(TextoOle(texto));
    const uint32_t id = cargar(static_cast<uint32_t>(anfitrion.winId()), ole[0].get(), ole[1].get(), ole[2].get(),
                               ole[3].get(), ole[4].get(), ole[5].get(), ole[6].get(), ole[7].get());
    QWidget *modulo = QWidget::find(id);
    if (!modulo)
        return 0;
    modulo->setParent(&anfitrion);
    modulo->setWindowFlags(Qt::Widget);
    modulo->setAutoFillBackground(true);
    modulo->move(8, 8);
    modulo->show();
    tamano(anfitrion.height() - 16, anfitrion.width() - 16);
    QCoreApplication::processEvents();
    return id;
}

// The floor of a run: the database work bare, then the module hosted by a bare Qt window of the
// launcher's size.
double CorridaPiso(const QString &modulo, QSize tamano)
{
    QWidget anfitrion;
    anfitrion.resize(tamano);
    anfitrion.show();
    anfitrion.activateWindow();
    if (!QTest::qWaitForWindowActive(&anfitrion))
        return -1;
    QTest::qWait(kPausaAntesDePulsar);
    Plataforma &plataforma = Plataforma::Actual();
    void *biblioteca = nullptr;
    uint32_t id = 0;
    bool correcto = true;
    const double milisegundos = Milisegundos([&] {
        correcto = TrabajoBase();
        biblioteca = plataforma.CargarBiblioteca(modulo);
        id = biblioteca ? HospedarModulo(biblioteca, anfitrion) : 0;
    });
    if (biblioteca) {
        reinterpret_cast<VlmUnLoadDllProc>(plataforma.BuscarSimbolo(biblioteca, "VlmUnLoadDll"))();
        plataforma.LiberarBiblioteca(biblioteca);
    }
    return correcto && id ? milisegundos : -1;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication aplicacion(argc, argv);
    if (Entorno("ARVELO_PG_HOST").isEmpty()) {
        std::fprintf(stderr, "Falta ARVELO_PG_HOST: inicie PostgreSQL con scripts/lib/servicios.sh\n");
        return 1;
    }
    QTemporaryDir carpeta;
    const QString modulo = PrepararSuite(carpeta);
    TFrmArvelo::PrepararAplicacion();
    if (!PrepararBase())
        return 1;

    std::vector<double> lanzador, piso, desnuda;
    for (int vuelta = 0; vuelta < kCalentamiento + kVueltas; ++vuelta) {
        QSize tamano;
        const double l = CorridaLanzador(tamano);
        const double p = CorridaPiso(modulo, tamano);
        const double d = CorridaDesnuda();
        if (l < 0 || p < 0 || d < 0) {
            std::fprintf(stderr, "Una corrida falló (vuelta %d).\n", vuelta);
            return 1;
        }
        if (vuelta >= kCalentamiento) {
            lanzador.push_back(l);
            piso.push_back(p);
            desnuda.push_back(d);
        }
    }
    std::printf("vueltas: %d\n", kVueltas);
    std::printf("Ejecutar hasta la ventana hospedada: mediana %.3f ms\n", Mediana(lanzador));
    std::printf("piso (la base a pelo, el módulo en una ventana Qt desnuda): mediana %.3f ms\n", Mediana(piso));
    std::printf("solo las conexiones y la consulta, a pelo: mediana %.3f ms\n", Mediana(desnuda));
    std::printf("Arvelo / piso, mediana de las vueltas: %.3f (objetivo <= 1.10)\n", MedianaCocientes(lanzador, piso));
    std::printf("Arvelo / base a pelo, mediana de las vueltas: %.3f\n", MedianaCocientes(lanzador, desnuda));
    return 0;
}
