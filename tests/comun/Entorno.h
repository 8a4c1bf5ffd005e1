#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>
#include <string>

#include "comun/ImprimirQt.h"

// Points the process at the build's installation settings, at a settings folder and at an ODBC
// driver list of its own, so no test reads or writes the files of the machine or its user.
void PrepararEntornoPruebas();

// psqlODBC, which Debian registers by itself, stands in for the SQL Server driver.
QString DriverOdbcPrueba();

// Runs a program to its end, for at most 100 s, and gives its exit code; -1 when it crashed or ran
// out of time. Its output and its errors, together, go to salida.
int Ejecutar(const QString &programa, const QStringList &argumentos, QString *salida = nullptr);

// Runs the test under way again, alone, in a child inside `unshare` with the option given (a
// namespace of its own), after the shell commands, which get the arguments as $1, $2...; the
// variable, set to the value for the child only, tells the test it is the child. The child's
// failures are the test's; when the commands fail (exit 77), their output, the reason to skip.
std::optional<std::string> ProbarEnEspacio(const QString &opcion, const QString &comandos, const QStringList &argumentos,
                                           const char *variable, const QByteArray &valor);

// Writes a text file (UTF-8), creating its folders.
void EscribirArchivo(const QString &ruta, const QByteArray &contenido);
QByteArray LeerArchivo(const QString &ruta);

// Files that are not what a reader expects, as another user could put them in its place: a named
// pipe (with mkfifo, creating its folders) and a file that holds the text and then zero bytes,
// sparse, up to the given size.
void CrearFifo(const QString &ruta);
void CrearArchivoDisperso(const QString &ruta, const QByteArray &contenido, qint64 tamano);

// A small memory file system of its own, mounted in a temporary folder while the object lives.
// Mounting needs root (CI runs the tests as root).
class TDiscoPequeno
{
public:
    TDiscoPequeno() = default;
    TDiscoPequeno(const TDiscoPequeno &) = delete;
    TDiscoPequeno &operator=(const TDiscoPequeno &) = delete;
    ~TDiscoPequeno();
    // Mounts 256 KiB; why not, for a test to skip, when this user or machine cannot.
    std::optional<std::string> Montar();
    const QString &Ruta() const { return fRuta; }
    // Writes until the file system refuses a byte more.
    void Llenar() const;
    // Mounts it again read-only, for root too.
    bool SoloLectura() const;

private:
    QTemporaryDir fCarpeta;
    QString fRuta;
};

// The build folder that holds the launcher, the suite libraries and the demo modules.
QString CarpetaBinarios();

// Connection data of the PostgreSQL server that scripts/test starts; empty host when none runs.
struct RServidorPrueba
{
    QString Host;
    int Puerto = 0;
    QString Usuario;
    QString Password;
};
RServidorPrueba ServidorPostgres();
