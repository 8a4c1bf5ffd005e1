#pragma once

#include <QString>

// Removes the characters of code 0 to 32 at both ends, as the suite's texts are trimmed everywhere.
QString Recortar(const QString &texto);
QStringView Recortar(QStringView texto);

// Upper case one character at a time, as the suite's texts are upper-cased: the length never
// changes ("ß" stays, where QString::toUpper would give "SS").
QString Mayusculas(const QString &texto);

// The text between single quotes, each single quote inside doubled.
QString Citar(const QString &texto);

// The message as a message box shows it: a "." is added when its last character sorts after ".".
QString ConPuntoFinal(const QString &mensaje);

// Removes every occurrence of the pattern, letter case ignored; an empty pattern removes nothing.
QString QuitarTodas(const QString &texto, const QString &patron);

// The text as a terminal should show it: "\n\r", "\r\n" and a lone "\r" end a line as "\n" does
// (the suite's messages break lines with "\n\r" or "\r"); every other control character, which
// could move the cursor, clear the screen or retitle the window, becomes "?". Tabs stay.
QString ParaTerminal(const QString &texto);
