// Start-up time of the launcher against a bare Qt Widgets window: each program is started until
// its first top-level window is mapped, alternately, and the median times and their ratio are
// printed. Goal: a ratio of at most 1.3.
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/Plataforma.h"

namespace {
constexpr int kVueltas = 15;
constexpr int kEsperaMaxima = 20000;

// Milliseconds from starting the program until its window is on the screen; -1 when it never is.
double Arrancar(const QString &programa, const QProcessEnvironment &entorno)
{
    QProcess proceso;
    proceso.setProcessEnvironment(entorno);
    proceso.setProcessChannelMode(QProcess::ForwardedErrorChannel);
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

double Mediana(std::vector<double> valores)
{
    std::sort(valores.begin(), valores.end());
    return valores[valores.size() / 2];
}
} // namespace

int main(int argc, char **argv)
{
    QApplication aplicacion(argc, argv);
    const QString bin = QStringLiteral(ARVELO_DIR_BIN);
    // The launcher writes its settings: give it a user folder of its own.
    QTemporaryDir usuario;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("LOCALAPPDATA"), usuario.path());
    if (!entorno.contains(QStringLiteral("ARVELO_INSTALACION")))
        entorno.insert(QStringLiteral("ARVELO_INSTALACION"), bin + QStringLiteral("/instalacion.ini"));

    std::vector<double> lanzador, vacia;
    for (int vuelta = 0; vuelta < kVueltas; ++vuelta) {
        const double l = Arrancar(bin + QStringLiteral("/Arvelo"), entorno);
        const double v = Arrancar(bin + QStringLiteral("/ventana_vacia"), entorno);
        if (l < 0 || v < 0) {
            std::fprintf(stderr, "Una de las ventanas no llegó a verse.\n");
            return 1;
        }
        lanzador.push_back(l);
        vacia.push_back(v);
    }
    const double medianaLanzador = Mediana(lanzador);
    const double medianaVacia = Mediana(vacia);
    std::printf("Arvelo: %.1f ms, ventana vacía: %.1f ms (medianas de %d), proporción %.2f (objetivo <= 1.30)\n",
                medianaLanzador, medianaVacia, kVueltas, medianaLanzador / medianaVacia);
    return 0;
}
