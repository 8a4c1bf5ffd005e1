#include "settings/TextoArchivo.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include "platform/Plataforma.h"

namespace {
QString Decodificar(QStringConverter::Encoding codificacion, QByteArrayView bytes)
{
    // The mark is already cut off: a U+FEFF after it is the text's own.
    QStringDecoder decodificador(codificacion, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decodificador.decode(bytes);
}

// A U+FEFF at the start is kept: read here, it is part of the text.
RTextoArchivo DecodificarSinBom(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString texto = utf8.decode(bytes);
    if (!utf8.hasError())
        return {texto, TCodificacion::Utf8};
    QStringDecoder ansi("Windows-1252");
    return {ansi.isValid() ? QString(ansi.decode(bytes)) : QString::fromLatin1(bytes), TCodificacion::Windows1252};
}
} // namespace

QString DecodificarUtf8OAnsi(const QByteArray &bytes) { return DecodificarSinBom(bytes).Texto; }

RTextoArchivo DecodificarTexto(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return {Decodificar(QStringConverter::Utf8, QByteArrayView(bytes).sliced(3)), TCodificacion::Utf8ConBom};
    if (bytes.startsWith("\xFF\xFE"))
        return {Decodificar(QStringConverter::Utf16LE, QByteArrayView(bytes).sliced(2)), TCodificacion::Utf16LE};
    if (bytes.startsWith("\xFE\xFF"))
        return {Decodificar(QStringConverter::Utf16BE, QByteArrayView(bytes).sliced(2)), TCodificacion::Utf16BE};
    return DecodificarSinBom(bytes);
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
