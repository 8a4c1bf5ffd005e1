#pragma once

#include <QString>
#include <ostream>
#include <string>

// Lets GoogleTest print the toolkit's texts in failure messages.
inline void PrintTo(const QString &texto, std::ostream *salida) { *salida << '"' << texto.toStdString() << '"'; }

// A test case's name made from a text of the case: letters and digits kept, anything else "_",
// an empty text "vacio".
inline std::string NombreDeCaso(const QString &texto)
{
    std::string nombre;
    for (const QChar letra : texto)
        nombre += letra.isLetterOrNumber() && letra.unicode() < 128 ? static_cast<char>(letra.unicode()) : '_';
    return nombre.empty() ? std::string("vacio") : nombre;
}
