#pragma once

#include <QString>

class TKXmlIniFile;

// Imports an old INI settings file into the settings: every non-blank value under its own section
// and key, INIC/SAPP as a Boolean. The settings are saved, and the file is then moved to
// "<path>.YYYYMMDDHHNNSS.bck", even when it held nothing; a failed save fails here and leaves the
// file to the settings' first save that works. True when at least one value was written; false at
// once for a missing file. A file whose heads cannot be rewritten gives its values as renamed.
bool ImportarArchivoIni(const QString &ruta, TKXmlIniFile &ajustes);

// Moves an old INI settings file to its backup name; one that cannot be moved stays.
void RespaldarArchivoIni(const QString &ruta);

// Rewrites the older section heads "[ALIA=" and "[QMOD=" of an INI file as "[ALIA_" and "[QMOD_",
// in the file's own encoding, every line ended by CR LF. A missing file, and one without such heads,
// is left alone; a failed rewrite leaves the file as it was.
void RenombrarSecciones(const QString &ruta);
