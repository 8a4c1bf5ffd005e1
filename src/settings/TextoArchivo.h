#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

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
// The same, into the given string's own buffer, which keeps its room for the next text decoded
// into it; gives the encoding.
TCodificacion DecodificarTextoEn(const QByteArray &bytes, QString &texto);

// Bytes without a byte-order mark, as UTF-8 when they are valid UTF-8 and as Windows-1252
// otherwise; a U+FEFF at their start is kept.
QString DecodificarUtf8OAnsi(const QByteArray &bytes);

// Encodes in the given encoding, with the byte-order mark that encoding carries.
QByteArray CodificarTexto(const QString &texto, TCodificacion codificacion);

// Every file the launcher reads (settings, old settings, alias file, installation settings) is a
// regular file of at most this size. Anything else reads as a file that cannot be read, so that a
// FIFO or a device put in its place, in a folder other users can write to, neither hangs the
// start-up nor fills the memory.
constexpr qint64 kTamanoMaximoArchivo = 64 * 1024 * 1024;

// The file's bytes; none when it is missing, unreadable or not such a file.
std::optional<QByteArray> LeerArchivoLimitado(const QString &ruta);
// Whether LeerArchivoLimitado would take the file, without opening it.
bool EsArchivoLegible(const QString &ruta);
