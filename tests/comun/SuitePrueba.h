#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class TFrmArvelo;

// A suite folder of the test program's own: its installation settings (read once per process)
// point RaizVelkor at a temporary folder holding the alias file and the module folders. Call
// Preparar() before anything reads the installation settings, e.g. from a global environment.
class TSuitePrueba
{
public:
    static TSuitePrueba &Preparar();

    QString Raiz() const;            // with a trailing "/"
    QString ArchivoAlias() const;    // <raiz>/Version/Conexiones.ini
    void EscribirAlias(const QByteArray &contenido) const;
    // A fresh per-user settings folder for one test; returns the settings file's path.
    QString NuevaCarpetaUsuario();
    QString ArchivoConfiguracion() const;

private:
    TSuitePrueba();
    QTemporaryDir fCarpeta;
    std::unique_ptr<QTemporaryDir> fUsuario;
};

// A launcher window built and shown as the program entry does, with the messages it showed
// on the way answered and kept.
struct RVentanaAbierta
{
    std::unique_ptr<TFrmArvelo> Ventana;
    QStringList Mensajes;
};
RVentanaAbierta AbrirVentana(const QStringList &parametros);
