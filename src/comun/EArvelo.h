#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// A failure of the launcher, carrying the Spanish text that the user sees.
class EArvelo : public std::exception
{
public:
    explicit EArvelo(QString mensaje) : fMensaje(std::move(mensaje)), fUtf8(fMensaje.toUtf8()) {}
    const QString &Mensaje() const noexcept { return fMensaje; }
    const char *what() const noexcept override { return fUtf8.constData(); }

private:
    QString fMensaje;
    QByteArray fUtf8;
};

// The text of a failure: a launcher's whole, also past a NUL that a name it quotes may hold and at
// which what() ends.
inline QString TextoError(const std::exception &error)
{
    if (const auto *propio = dynamic_cast<const EArvelo *>(&error))
        return propio->Mensaje();
    return QString::fromUtf8(error.what());
}

// A failure reported by the database driver. The connection step tells these apart from the rest.
class EBaseDatos : public EArvelo
{
public:
    using EArvelo::EArvelo;
};

// A failure of an operating-system or crypto-library call, in the "System Error" shape.
class ESistema : public EArvelo
{
public:
    using EArvelo::EArvelo;
};
