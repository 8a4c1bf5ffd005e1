#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the alias checker was asked to do.
struct ROpcionesComprobar
{
    bool Ayuda = false;
    bool Json = false;
    // Empty: the alias file that the installation names.
    QString Archivo;
    // Set: also test each alias's connection as this user.
    std::optional<QString> UsuarioConexion;
};

// The arguments after the program name; "--opcion valor" and "--opcion=valor" both count.
// Fails with the Spanish text to show when an option is unknown or lacks its value.
ROpcionesComprobar LeerOpciones(const QStringList &argumentos);

// The text of --help.
QString TextoAyuda();

// The environment variable the password for --conectar may come from.
inline constexpr char kVariableClave[] = "ARVELO_CLAVE";
