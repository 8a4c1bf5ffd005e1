#pragma once

#include <QString>
#include <QStringList>

// The rules of a program text: a module file name, optionally with a folder in front. Folders are
// separated by "/"; the folder part is everything up to and including the last one.

QString ParteCarpeta(const QString &programa);
QString ParteArchivo(const QString &programa);
// From the last "." of the file-name part, unless that "." is its first character; else empty.
QString ExtensionPrograma(const QString &programa);
// The file-name part without its extension.
QString NombreBase(const QString &programa);
// Characters 2 and 3 of the file-name part, upper-cased: they select the module folder.
QString CodigoArea(const QString &programa);

// The main window's caption for a program text.
QString TituloPrograma(const QString &programa);
// The text with ".qmod" appended when ".QMOD" occurs nowhere in it, letter case aside.
QString ConExtensionQmod(const QString &programa);
// Whether the text names a program: not blank, with a base name of at least 8 characters.
bool EsProgramaAceptable(const QString &programa);

// Where a module is loaded from when it is not in the current folder. The program text becomes
// its file-name part; the result ends in "/".
QString CarpetaModulo(QString &programa);

// The recent-programs list holds at most this many entries after an update.
inline constexpr qsizetype kMaximoRecientes = 30;
// Puts the program at the top of the list: an entry equal to it, letter case aside, is moved there
// as it was stored, otherwise the program is inserted. The oldest entries beyond the maximum go.
void ActualizarRecientes(QStringList &recientes, const QString &programa);
