#include "platform/posix/PlataformaLinux.h"

#include <chrono>
#include <future>
#include <memory>
#include <netdb.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <vector>

namespace {
// The addresses of a name in numbers, as the system gives them to a client that connects by TCP.
std::vector<std::string> Direcciones(const std::string &nombre, int banderas)
{
    addrinfo pedido{};
    pedido.ai_family = AF_UNSPEC;
    pedido.ai_socktype = SOCK_STREAM;
    pedido.ai_flags = banderas;
    addrinfo *lista = nullptr;
    if (::getaddrinfo(nombre.c_str(), nullptr, &pedido, &lista) != 0)
        return {};
    std::vector<std::string> direcciones;
    for (const addrinfo *actual = lista; actual; actual = actual->ai_next) {
        char texto[NI_MAXHOST] = {};
        if (::getnameinfo(actual->ai_addr, actual->ai_addrlen, texto, sizeof texto, nullptr, 0, NI_NUMERICHOST) == 0)
            direcciones.emplace_back(texto);
    }
    ::freeaddrinfo(lista);
    return direcciones;
}
} // namespace

std::optional<QStringList> PlataformaLinux::DireccionesDeNombre(const QString &nombre, int milisegundos) const
{
    // The thread shares the result with the caller: a look-up that the caller stopped waiting
    // for still has somewhere to leave it.
    const auto resultado = std::make_shared<std::promise<std::vector<std::string>>>();
    std::future<std::vector<std::string>> futuro = resultado->get_future();
    std::thread([resultado, nombre = nombre.toStdString()] { resultado->set_value(Direcciones(nombre, 0)); }).detach();
    if (futuro.wait_for(std::chrono::milliseconds(milisegundos)) != std::future_status::ready)
        return std::nullopt;
    QStringList direcciones;
    for (const std::string &direccion : futuro.get())
        direcciones << QString::fromStdString(direccion);
    return direcciones;
}

bool PlataformaLinux::EsDireccionNumerica(const QString &texto) const
{
    return !Direcciones(texto.toStdString(), AI_NUMERICHOST).empty();
}
