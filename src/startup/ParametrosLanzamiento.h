#pragma once

#include <QString>
#include <QStringList>

// The launch parameters: the process's arguments after the program path, in order. An empty
// argument takes no position; a blank one keeps its position and counts as not given.
QStringList ParametrosLanzamiento(int argc, const char *const *argv);

// Overwrites launch parameter 6, the password, in the process's own argument memory, which every
// user of the machine can read in the process list. Call once the parameters have been read.
void OcultarPassword(int argc, char **argv);

// A parameter is given when it is not blank; a given one is used as it stands.
bool ParametroDado(const QString &parametro);

// The run of digits at the very start of the text as an integer, with posicion (1-based) set to
// the first character after it. Without leading digits, or when they do not fit 32 bits: 1 and 1.
int LeerNumeroInicial(const QString &texto, int &posicion);
