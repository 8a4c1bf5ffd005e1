#include "platform/posix/PlataformaLinux.h"

#include <chrono>
#include <future>
#include <memory>
#include <netdb.h>
#include <string>
#include <sys/socket.h>
#include <thread>

namespace {
// The addresses of a name in numbers, as the system gives them to a client that connects by TCP.
Plataforma::RResolucion Resolver(const std::string &nombre, int banderas)
{
    addrinfo pedido{};
    pedido.ai_family = AF_UNSPEC;
    pedido.ai_socktype = SOCK_STREAM;
    pedido.ai_flags = banderas;
    addrinfo *lista = nullptr;
    if (const int error = ::getaddrinfo(nombre.c_str(), nullptr, &pedido, &lista); error != 0) {
        const bool inexistente = error == EAI_NONAME || error == EAI_NODATA;
        return {inexistente ? Plataforma::TResolucion::Inexistente : Plataforma::TResolucion::Fallida, {}};
    }
    Plataforma::RResolucion resolucion{Plataforma::TResolucion::Hallada, {}};
    for (const addrinfo *actual = lista; actual; actual = actual->ai_next) {
        char texto[NI_MAXHOST] = {};
        if (::getnameinfo(actual->ai_addr, actual->ai_addrlen, texto, sizeof texto, nullptr, 0, NI_NUMERICHOST) == 0)
            resolucion.Direcciones << QString::fromLatin1(texto);
    }
    ::freeaddrinfo(lista);
    return resolucion;
}
} // namespace

Plataforma::RResolucion PlataformaLinux::DireccionesDeNombre(const QString &nombre, int milisegundos) const
{
    // The thread shares the result with the caller: a look-up that the caller stopped waiting
    // for still has somewhere to leave it.
    const auto resultado = std::make_shared<std::promise<RResolucion>>();
    std::future<RResolucion> futuro = resultado->get_future();
    std::thread([resultado, nombre = nombre.toStdString()] { resultado->set_value(Resolver(nombre, 0)); }).detach();
    if (futuro.wait_for(std::chrono::milliseconds(milisegundos)) != std::future_status::ready)
        return {TResolucion::Vencida, {}};
    return futuro.get();
}

bool PlataformaLinux::EsDireccionNumerica(const QString &texto) const
{
    return Resolver(texto.toStdString(), AI_NUMERICHOST).Estado == TResolucion::Hallada;
}
