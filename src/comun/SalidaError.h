#pragma once

#include <QString>
#include <cstdio>

#include "comun/Texto.h"

// What the launcher tells the user in a message box also goes to its standard error: a launcher
// started by a calling program or a script may have no one looking at its windows.
inline void CopiarEnSalidaError(const QString &mensaje)
{
    std::fprintf(stderr, "%s\n", ParaTerminal(mensaje).toLocal8Bit().constData());
    std::fflush(stderr);
}
