// The connection test of an alias beside a bare Qt connection to the same PostgreSQL server,
// taken in turns so that both see the same server load. Prints both medians and their ratio.
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <vector>

#include "Medicion.h"
#include "connection/ConexionAlias.h"
#include "connection/SDatabase.h"
#include "connection/SQuery.h"

namespace {
constexpr int kVueltas = 60;
// Rounds 0 to 4 are run and timed like the rest but their times are dropped, so 65 rounds leave 60
// samples for each side.
constexpr int kCalentamiento = 5;

// Milliseconds that the connection took; a failed one ends the benchmark.
double MilisegundosConectando(const std::function<bool()> &paso)
{
    bool conectado = false;
    // The timer discards what the step returns, so the result leaves through a captured variable
    // and is checked only after the clock has been read.
    const double milisegundos = Milisegundos([&] { conectado = paso(); });
    if (!conectado) {
        std::fprintf(stderr, "La conexión falló\n");
        std::exit(1);
    }
    return milisegundos;
}

QString Entorno(const char *nombre) { return qEnvironmentVariable(nombre); }
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication aplicacion(argc, argv);
    if (Entorno("ARVELO_PG_HOST").isEmpty()) {
        std::fprintf(stderr, "Falta ARVELO_PG_HOST: inicie PostgreSQL con scripts/lib/servicios.sh\n");
        return 1;
    }
    // The alias file takes host and port as one value, such as localhost:5432, while the bare
    // connection below sets them separately.
    const QString servidor = Entorno("ARVELO_PG_HOST") + QLatin1Char(':') + Entorno("ARVELO_PG_PORT");
    QTemporaryDir carpeta;
    const QString rutaAlias = carpeta.filePath(QStringLiteral("Conexiones.ini"));
    QFile archivo(rutaAlias);
    if (!archivo.open(QIODevice::WriteOnly))
        return 1;
    archivo.write(QStringLiteral("[BENCH]\nDriverID=PG\nServer=%1\nDatabase=postgres\n").arg(servidor).toUtf8());
    // Closing flushes the buffered text, so the alias is on disk before the first timed round
    // reads it by path.
    archivo.close();

    // These two objects serve every round, so creating them stays out of the measured time.
    SDatabase database;
    auto query = CrearQryOpSesio(database);
    const QString usuario = Entorno("ARVELO_PG_USER");
    const QString password = Entorno("ARVELO_PG_PASSWORD");
    const auto alias = [&] {
        return ConectarAlias(database, *query, rutaAlias, QStringLiteral("BENCH"), usuario, password, true,
                             QStringLiteral("Arvelo"));
    };

    // A connection name of its own keeps this one from replacing Qt's default connection.
    QSqlDatabase directa = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench-directa"));
    directa.setHostName(Entorno("ARVELO_PG_HOST"));
    directa.setPort(Entorno("ARVELO_PG_PORT").toInt());
    directa.setDatabaseName(QStringLiteral("postgres"));
    directa.setUserName(usuario);
    directa.setPassword(password);
    const auto desnuda = [&] {
        const bool abierta = directa.open();
        // The close is part of the timed step. It makes the next round connect anew and leaves no
        // bare session open while the alias is timed; the result of the open is kept beforehand.
        directa.close();
        return abierta;
    };

    std::vector<double> tiemposAlias, tiemposDesnuda;
    for (int vuelta = 0; vuelta < kCalentamiento + kVueltas; ++vuelta) {
        const double a = MilisegundosConectando(alias);
        const double d = MilisegundosConectando(desnuda);
        if (vuelta >= kCalentamiento) {
            tiemposAlias.push_back(a);
            tiemposDesnuda.push_back(d);
        }
    }
    const double medianaAlias = Mediana(tiemposAlias);
    const double medianaDesnuda = Mediana(tiemposDesnuda);
    std::printf("vueltas: %d\n", kVueltas);
    std::printf("ConectarAlias (prueba): mediana %.3f ms\n", medianaAlias);
    std::printf("QSqlDatabase::open:     mediana %.3f ms\n", medianaDesnuda);
    // This divides one median by the other instead of taking the median of each round's ratio: 11
    // ms against 10 ms gives 1.100, just within the goal.
    std::printf("razón: %.3f (objetivo <= 1.1)\n", medianaAlias / medianaDesnuda);
    return 0;
}
