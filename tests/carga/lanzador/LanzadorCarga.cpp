// A launcher process of the load tests and of the fault tests. The test passes its installation settings, suite folder
// and user's settings folder down through the environment.
//   lanzador_carga guardar <n> <veces>  a window with launch parameters of its own saves the
//       shared settings file that many times, checking after each save that the file is whole.
//       First it does the same on a settings folder of its own and writes the text that gives to
//       ARVELO_CARGA_ESPERADO.
//   lanzador_carga sesiones <veces>  records the session of ARVELO_CARGA_USUARIO through the
//       alias "PRUEBA" of the file ARVELO_CARGA_ALIAS that many times, printing "1" or "0" a call.
// Once ready it prints "listo" and waits for a line on its input, so that all start together.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <exception>
#include <iostream>
#include <string>

#include "comun/Entorno.h"
#include "comun/Mensajes.h"
#include "connection/ConexionAlias.h"
#include "connection/SDatabase.h"
#include "connection/SQuery.h"
#include "launcher/TFrmArvelo.h"
#include "settings/CarpetaConfig.h"
#include "settings/Instalacion.h"

namespace {
constexpr int kSalidaUso = 1;
constexpr int kSalidaMensajes = 2;
constexpr int kSalidaArchivoRoto = 3;
constexpr int kSalidaError = 4;

void EsperarSenal()
{
    std::cout << "listo" << std::endl;
    std::string linea;
    std::getline(std::cin, linea);
}

bool BienFormado(const QByteArray &texto)
{
    QXmlStreamReader lector(texto);
    while (!lector.atEnd())
        lector.readNext();
    return !lector.hasError();
}

QStringList ParametrosPropios(const QString &n)
{
    return {"PRG" + n, "TCP", "Demo", "srv-" + n, "usr" + n, "pw" + n, n + "DSSSSSSSSS", "par=" + n};
}

// Opens a window, saves the given number of times and closes it, as the load run does; the
// settings file's text at the end, or the exit code of a failure.
int GuardarVeces(const QStringList &parametros, int veces, bool esperar, QByteArray &texto)
{
    // Built and filled as the program entry and the first showing do, but kept off the screen:
    // the load runs beside the window tests on the same display.
    std::unique_ptr<TFrmArvelo> ventana;
    const QStringList mensajes = CapturarMensajes([&] {
        ventana = std::make_unique<TFrmArvelo>(parametros);
        ventana->FormShow(ventana.get());
    });
    if (!mensajes.isEmpty()) {
        std::cerr << mensajes.join(QLatin1Char('|')).toStdString() << std::endl;
        return kSalidaMensajes;
    }
    const QString archivo = CarpetaConfig() + NombreBaseEjecutable() + QStringLiteral(".xml");
    if (esperar)
        EsperarSenal();
    for (int i = 0; i < veces; ++i) {
        ventana->GuardarOpciones();
        if (!BienFormado(LeerArchivo(archivo))) {
            std::cerr << "archivo de configuración roto tras guardar" << std::endl;
            return kSalidaArchivoRoto;
        }
    }
    ventana.reset(); // releasing the settings saves once more, as closing does
    texto = LeerArchivo(archivo);
    return 0;
}

int Guardar(const QString &n, int veces)
{
    const QByteArray compartida = qgetenv("LOCALAPPDATA");
    QByteArray esperado;
    {
        QTemporaryDir propia;
        qputenv("LOCALAPPDATA", QFile::encodeName(propia.path()));
        if (const int salida = GuardarVeces(ParametrosPropios(n), veces, false, esperado))
            return salida;
    }
    EscribirArchivo(qEnvironmentVariable("ARVELO_CARGA_ESPERADO"), esperado);
    qputenv("LOCALAPPDATA", compartida);
    QByteArray final;
    return GuardarVeces(ParametrosPropios(n), veces, true, final);
}

int Sesiones(int veces)
{
    SDatabase database;
    database.SegundosConexion = Instalacion().SegundosConexion;
    const std::unique_ptr<SQuery> qryOpSesio = CrearQryOpSesio(database);
    const QString archivoAlias = qEnvironmentVariable("ARVELO_CARGA_ALIAS");
    const QString usuario = qEnvironmentVariable("ARVELO_CARGA_USUARIO");
    const QString password = qEnvironmentVariable("ARVELO_CARGA_PASSWORD");
    EsperarSenal();
    for (int i = 0; i < veces; ++i) {
        const bool registrada = ConectarAlias(database, *qryOpSesio, archivoAlias, QStringLiteral("PRUEBA"), usuario,
                                              password, false, NombreBaseEjecutable());
        std::cout << (registrada ? "1" : "0") << std::endl;
    }
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    QStringList argumentos;
    for (int i = 0; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    int argcQt = 1;
    QApplication aplicacion(argcQt, argv);
    try {
        if (argc == 4 && argumentos[1] == QLatin1String("guardar"))
            return Guardar(argumentos[2], argumentos[3].toInt());
        if (argc == 3 && argumentos[1] == QLatin1String("sesiones"))
            return Sesiones(argumentos[2].toInt());
    } catch (const std::exception &error) {
        std::cerr << error.what() << std::endl;
        return kSalidaError;
    }
    std::cerr << "uso: lanzador_carga guardar <n> <veces> | sesiones <veces>" << std::endl;
    return kSalidaUso;
}
