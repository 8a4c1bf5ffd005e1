#pragma once

#include <QString>

// The folder path with a trailing "/".
QString ConBarraFinal(QString carpeta);

// A relative path taken from the folder the launcher started in, so that it names the same file
// after a run changes the working folder; an absolute one as it is. The text is not cleaned.
QString DesdeCarpetaInicio(const QString &ruta);

// The executable's file name without folder and extension; it names the settings file and its folder.
QString NombreBaseEjecutable();

// The per-user settings folder, with a trailing "/": the user's data folder (LOCALAPPDATA when it is
// not blank, else XDG_DATA_HOME, else $HOME/.local/share) + "Sartaven/" + the executable's base name,
// created when missing; the executable's own folder when all of them are blank.
QString CarpetaConfig();
