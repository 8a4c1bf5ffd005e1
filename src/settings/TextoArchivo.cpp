#include "settings/TextoArchivo.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include "platform/Plataforma.h"

namespace {
QStringDecoder Decodificador(QStringConverter::Encoding codificacion)
{
    // A mark already cut off, or none: a U+FEFF at the start is the text's own.
    return QStringDecoder(codificacion, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
}

// Into the string's own buffer, which keeps its room: a text decoded again into it takes no new
// memory. False when the bytes are not of that encoding.
bool DecodificarEn(QStringDecoder decodificador, QByteArrayView bytes, QString &texto)
{
    texto.resize(decodificador.requiredSpace(bytes.size()));
    const QChar *fin = decodificador.appendToBuffer(texto.data(), bytes);
    texto.truncate(fin - texto.constData());
    return !decodificador.hasError();
}

TCodificacion DecodificarSinBomEn(QByteArrayView bytes, QString &texto)
{
    if (DecodificarEn(Decodificador(QStringConverter::Utf8), bytes, texto))
        return TCodificacion::Utf8;
    if (QStringDecoder ansi("Windows-1252"); ansi.isValid())
        DecodificarEn(std::move(ansi), bytes, texto);
    else
        texto = QString::fromLatin1(bytes);
    return TCodificacion::Windows1252;
}
} // namespace

TCodificacion DecodificarTextoEn(const QByteArray &bytes, QString &texto)
{
    const QByteArrayView todo(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        DecodificarEn(Decodificador(QStringConverter::Utf8), todo.sliced(3), texto);
        return TCodificacion::Utf8ConBom;
    }
    if (bytes.startsWith("\xFF\xFE")) {
        DecodificarEn(Decodificador(QStringConverter::Utf16LE), todo.sliced(2), texto);
        return TCodificacion::Utf16LE;
    }
    if (bytes.startsWith("\xFE\xFF")) {
        DecodificarEn(Decodificador(QStringConverter::Utf16BE), todo.sliced(2), texto);
        return TCodificacion::Utf16BE;
    }
    return DecodificarSinBomEn(todo, texto);
}

RTextoArchivo DecodificarTexto(const QByteArray &bytes)
{
    RTextoArchivo leido;
    leido.Codificacion = DecodificarTextoEn(bytes, leido.Texto);
    return leido;
}

QString DecodificarUtf8OAnsi(const QByteArray &bytes)
{
    QString texto;
    DecodificarSinBomEn(bytes, texto);
    return texto;
}

QByteArray CodificarTexto(const QString &texto, TCodificacion codificacion)
{
    switch (codificacion) {
    case TCodificacion::Utf8ConBom:
        return QByteArray("\xEF\xBB\xBF") + texto.toUtf8();
    case TCodificacion::Utf16LE: {
        QStringEncoder codificador(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        return codificador.encode(texto);
    }
    case TCodificacion::Utf16BE: {
        QStringEncoder codificador(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
        return codificador.encode(texto);
    }
    case TCodificacion::Windows1252: {
        QStringEncoder ansi("Windows-1252");
        if (ansi.isValid())
            return ansi.encode(texto);
        return texto.toLatin1();
    }
    case TCodificacion::Utf8:
        break;
    }
    return texto.toUtf8();
}

std::optional<QByteArray> LeerArchivoLimitado(const QString &ruta)
{
    return Plataforma::Actual().LeerArchivoRegular(ruta, kTamanoMaximoArchivo);
}

bool EsArchivoLegible(const QString &ruta) { return Plataforma::Actual().EsArchivoRegular(ruta, kTamanoMaximoArchivo); }
