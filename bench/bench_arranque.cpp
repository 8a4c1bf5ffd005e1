// Start-up time of the launcher against its floor (its own window laid out, with the same font and
// texts and nothing else) and against a bare Qt Widgets window: each program is started until its
// first top-level window is mapped, in turns, and the medians and the ratios launcher / floor and
// floor / bare are printed. Goal: launcher / floor at most 1.05.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "Medicion.h"
#include "platform/Plataforma.h"
#include "settings/Instalacion.h"

namespace {
constexpr int kVueltas = 40;
constexpr int kEsperaMaxima = 20000;
constexpr int kEsperaPintado = 1500;

// Milliseconds from starting the program until its window is on the screen; -1 when it never is.
double Arrancar(const QString &programa, const QProcessEnvironment &entorno)
{
    QProcess proceso;
    proceso.setProcessEnvironment(entorno);
    proceso.setStandardOutputFile(QProcess::nullDevice());
    proceso.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer reloj;
    reloj.start();
    proceso.start(programa, {});
    if (!proceso.waitForStarted())
        return -1;
    const bool visto = Plataforma::Actual().EsperarVentanaDeProceso(proceso.processId(), kEsperaMaxima);
    const double milisegundos = static_cast<double>(reloj.nsecsElapsed()) / 1e6;
    proceso.kill();
    proceso.waitForFinished();
    return visto ? milisegundos : -1;
}

// The screen with the program's first window on it, once the window has had time to paint (a
// null image when the window never showed), and the program's process id, which its status bar shows.
struct RPantalla
{
    QImage Imagen;
    qint64 Proceso = 0;
};

RPantalla Pantalla(const QString &programa, const QProcessEnvironment &entorno)
{
    QProcess proceso;
    proceso.setProcessEnvironment(entorno);
    proceso.setStandardOutputFile(QProcess::nullDevice());
    proceso.setStandardErrorFile(QProcess::nullDevice());
    proceso.start(programa, {});
    RPantalla pantalla;
    if (proceso.waitForStarted() && Plataforma::Actual().EsperarVentanaDeProceso(proceso.processId(), kEsperaMaxima)) {
        QThread::msleep(kEsperaPintado);
        pantalla = {QGuiApplication::primaryScreen()->grabWindow(0).toImage(), proceso.processId()};
    }
    proceso.kill();
    proceso.waitForFinished();
    return pantalla;
}

void Escribir(const QString &ruta, const QByteArray &contenido)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile archivo(ruta);
    if (archivo.open(QIODevice::WriteOnly))
        archivo.write(contenido);
}

// A suite folder with one alias, the installation settings pointing at it and a user folder of
// its own, so the launcher starts as it does on a desk: straight to its main window.
QProcessEnvironment EntornoDeSuite(const QString &carpeta, const QString &bin)
{
    QFile original(bin + QStringLiteral("/instalacion.ini"));
    original.open(QIODevice::ReadOnly);
    QByteArray instalacion = original.readAll();
    instalacion.replace("RaizVelkor=/opt/velkor", "RaizVelkor=" + QFile::encodeName(carpeta) + '/');
    Escribir(carpeta + QStringLiteral("/instalacion.ini"), instalacion);
    Escribir(carpeta + QStringLiteral("/Version/Conexiones.ini"),
             "[Velkor7]\nDriverID=SQLITE\nDataBase=" + QFile::encodeName(carpeta) + "/velkor.db\n");
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("ARVELO_INSTALACION"), carpeta + QStringLiteral("/instalacion.ini"));
    entorno.insert(QStringLiteral("LOCALAPPDATA"), carpeta + QStringLiteral("/usuario"));
    // The floor shows the installation's defaults as the launcher does, without reading the file.
    const RInstalacion valores = LeerInstalacion(carpeta + QStringLiteral("/instalacion.ini"));
    entorno.insert(QStringLiteral("ARVELO_PISO_USUARIO"), valores.UsuarioDefecto);
    entorno.insert(QStringLiteral("ARVELO_PISO_PASSWORD"), valores.PasswordDefecto);
    entorno.insert(QStringLiteral("ARVELO_PISO_EMPRESA"), QString::number(valores.EmpresaDefecto));
    return entorno;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication aplicacion(argc, argv);
    const QString bin = QStringLiteral(ARVELO_DIR_BIN);
    QTemporaryDir suite;
    const QProcessEnvironment entorno = EntornoDeSuite(suite.path(), bin);

    // The floor stands for the launcher's window only while both look the same to the pixel; for
    // that look it shows the launcher's process id, not its own.
    const RPantalla pantallaLanzador = Pantalla(bin + QStringLiteral("/Arvelo"), entorno);
    QProcessEnvironment entornoPiso = entorno;
    entornoPiso.insert(QStringLiteral("ARVELO_PISO_PROCESO"), QString::number(pantallaLanzador.Proceso));
    const QImage pantallaPiso = Pantalla(bin + QStringLiteral("/ventana_piso"), entornoPiso).Imagen;
    if (pantallaLanzador.Imagen.isNull() || pantallaLanzador.Imagen != pantallaPiso) {
        std::fprintf(stderr, "La ventana del piso no se ve igual que la del lanzador.\n");
        return 1;
    }
    // The tests run the check alone: the floor follows the layout as it changes.
    if (QCoreApplication::arguments().contains(QStringLiteral("--solo-comprobar-piso")))
        return 0;

    std::vector<double> lanzador, piso, vacia;
    for (int vuelta = 0; vuelta < kVueltas; ++vuelta) {
        const double l = Arrancar(bin + QStringLiteral("/Arvelo"), entorno);
        const double p = Arrancar(bin + QStringLiteral("/ventana_piso"), entorno);
        const double v = Arrancar(bin + QStringLiteral("/ventana_vacia"), entorno);
        if (l < 0 || p < 0 || v < 0) {
            std::fprintf(stderr, "Una de las ventanas no llegó a verse.\n");
            return 1;
        }
        lanzador.push_back(l);
        piso.push_back(p);
        vacia.push_back(v);
    }
    const double medianaLanzador = Mediana(lanzador);
    const double medianaPiso = Mediana(piso);
    const double medianaVacia = Mediana(vacia);
    std::printf("Arvelo: %.1f ms, piso (su ventana sola): %.1f ms, ventana vacía: %.1f ms (medianas de %d)\n",
                medianaLanzador, medianaPiso, medianaVacia, kVueltas);
    std::printf("Arvelo / piso, mediana de las vueltas: %.3f (objetivo <= 1.05)\n", MedianaCocientes(lanzador, piso));
    std::printf("piso / ventana vacía, mediana de las vueltas: %.3f\n", MedianaCocientes(piso, vacia));
    return 0;
}
