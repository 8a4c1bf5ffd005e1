#pragma once

#include <QByteArray>
#include <QString>

// How a text file was encoded, so that it can be written back the same way.
enum class TCodificacion { Utf8, Utf8ConBom, Utf16LE, Utf16BE, Windows1252 };

struct RTextoArchivo
{
    QString Texto;
    TCodificacion Codificacion = TCodificacion::Utf8;
};

// Decodes by the byte-order mark; without one, as UTF-8 when the bytes are valid UTF-8 and as
// Windows-1252 otherwise (files written by the suite on Windows carry the ANSI code page).
RTextoArchivo DecodificarTexto(const QByteArray &bytes);

// Encodes in the given encoding, with the byte-order mark that encoding carries.
QByteArray CodificarTexto(const QString &texto, TCodificacion codificacion);
