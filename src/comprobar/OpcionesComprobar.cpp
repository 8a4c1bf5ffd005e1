/*
 * Reads the checker's arguments from left to right into ROpcionesComprobar and holds the help
 * text. LeerOpciones recognises each option, and ValorOpcion fetches the value of those that need
 * one, moving the shared index when the value is a separate argument. The first invalid argument
 * ends the reading with an EArvelo that points to --help.
 */
#include "comprobar/OpcionesComprobar.h"

#include "comun/EArvelo.h"
#include "settings/Instalacion.h"

namespace {
const QString kArchivo = QStringLiteral("--archivo");
const QString kConectar = QStringLiteral("--conectar");

// Marked noreturn because it always throws: callers need no return after it and may rely on the
// checked condition from there on.
[[noreturn]] void FallarOpcion(const QString &texto)
{
    throw EArvelo(texto + QStringLiteral(" Use --help para ver las opciones."));
}

// The value of an option that takes one: after "=" in the same argument, or the next argument
// unless that is another option (a value that starts with "--" goes after "=").
QString ValorOpcion(const QStringList &argumentos, qsizetype &indice, const QString &nombre)
{
    const QString &argumento = argumentos[indice];
    QString valor;
    // EsOpcion has already matched the argument, so anything longer than the name has "=" right
    // after it. For "--archivo=/a.ini" the name has 9 characters and mid(10) gives "/a.ini".
    if (argumento.size() > nombre.size())
        valor = argumento.mid(nombre.size() + 1);
    else if (indice + 1 < argumentos.size() && !argumentos[indice + 1].startsWith(QLatin1String("--")))
        valor = argumentos[++indice];
    // Catches a missing argument, a following option, an empty argument and a bare "--archivo="
    // alike.
    if (valor.isEmpty())
        FallarOpcion(QStringLiteral("Falta el valor de la opción %1.").arg(nombre));
    return valor;
}

bool EsOpcion(const QString &argumento, const QString &nombre)
{
    // Requiring the "=" keeps a longer word such as "--archivos" from passing as "--archivo".
    return argumento == nombre || argumento.startsWith(nombre + QLatin1Char('='));
}
} // namespace

ROpcionesComprobar LeerOpciones(const QStringList &argumentos)
{
    ROpcionesComprobar opciones;
    // Counted by index because ValorOpcion may step over the next argument; otherwise that value
    // would be read again as an option. When an option is repeated, its last value stays.
    for (qsizetype indice = 0; indice < argumentos.size(); ++indice) {
        const QString &argumento = argumentos[indice];
        // Asking for help doesn't stop the loop, so an invalid argument after it still throws.
        // These words and --json must match exactly: "--json=1" is an unknown option.
        if (argumento == QLatin1String("-h") || argumento == QLatin1String("--help") ||
            argumento == QLatin1String("--ayuda"))
            opciones.Ayuda = true;
        else if (argumento == QLatin1String("--json"))
            opciones.Json = true;
        else if (EsOpcion(argumento, kArchivo))
            opciones.Archivo = ValorOpcion(argumentos, indice, kArchivo);
        else if (EsOpcion(argumento, kConectar))
            opciones.UsuarioConexion = ValorOpcion(argumentos, indice, kConectar);
        else
            FallarOpcion(QStringLiteral("Opción desconocida: %1.").arg(argumento));
    }
    return opciones;
}

QString TextoAyuda()
{
    // The text is one format string: arg() puts the installation path in place of %1, so a new
    // percent sign followed by a digit would be taken as another placeholder.
    return QStringLiteral(
        "Uso: ComprobarAlias [--archivo RUTA] [--conectar USUARIO] [--json]\n"
        "\n"
        "Comprueba el archivo de alias de conexión con las mismas reglas que el lanzador: muestra cada\n"
        "alias con su driver, su servidor y su base de datos, y cada falla con el texto que mostraría\n"
        "el lanzador.\n"
        "\n"
        "Opciones:\n"
        "  --archivo RUTA      comprueba ese archivo en lugar de <RaizVelkor>/Version/Conexiones.ini,\n"
        "                      el que indica el archivo de instalación\n"
        "  --conectar USUARIO  además prueba la conexión de cada alias sin fallas con ese usuario, sin\n"
        "                      escribir nada en la base de datos y con el límite de tiempo de la\n"
        "                      instalación (SegundosConexion); la contraseña se toma de la variable\n"
        "                      ARVELO_CLAVE o se pide en la terminal sin mostrarla, nunca de la línea\n"
        "                      de órdenes\n"
        "  --json              da el resultado en JSON, para la monitorización\n"
        "  -h, --help, --ayuda muestra esta ayuda\n"
        "\n"
        "Estado de salida:\n"
        "  0  todos los alias son correctos (y, con --conectar, todos conectan)\n"
        "  1  algún alias tiene fallas o no conecta, o el archivo no tiene alias\n"
        "  2  no se pudo leer el archivo de alias o el de instalación, o las opciones no son válidas\n"
        "\n"
        "Variables de entorno:\n"
        "  ARVELO_INSTALACION  archivo de instalación (si no, %1)\n"
        "  ARVELO_CLAVE        contraseña para --conectar\n")
        .arg(RutaInstalacionPropia());
}
