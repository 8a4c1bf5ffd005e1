// The launch parameters over any argument vector (the input split at NUL bytes), and the reading
// of the company number in front of the permission string of each of them.
#include <algorithm>
#include <vector>

#include "comun/EArvelo.h"
#include "comun/Fuzz.h"
#include "modules/TextoPermisos.h"
#include "settings/TextoArchivo.h"
#include "startup/ParametrosLanzamiento.h"

namespace {
bool EsDigito(QChar c) { return c >= u'0' && c <= u'9'; }

void ComprobarNumeroInicial(const QString &texto)
{
    int posicion = -1;
    const int numero = LeerNumeroInicial(texto, posicion);
    Exigir(posicion >= 1 && posicion <= texto.size() + 1, "la posición cae dentro del texto o justo tras él", texto);
    const QStringView digitos = QStringView(texto).left(posicion - 1);
    Exigir(std::all_of(digitos.begin(), digitos.end(), EsDigito), "antes de la posición solo hay cifras", texto);
    if (posicion == 1) {
        Exigir(numero == 1, "sin número leído se da 1", texto);
        return;
    }
    Exigir(posicion > texto.size() || !EsDigito(texto[posicion - 1]), "la posición sigue a la última cifra", texto);
    Exigir(digitos.toInt() == numero, "el número es el de las cifras", texto);
}

void ComprobarPermisos(const QString &texto)
{
    int posicion = 1;
    LeerNumeroInicial(texto, posicion);
    try {
        LeerPermisos(texto.mid(posicion - 1));
    } catch (const EArvelo &) {
        // A refused permission string is a message for the user, not a failure of the reading.
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano)
{
    const QByteArray bytes = Bytes(datos, tamano);
    std::vector<QByteArray> partes{QByteArrayLiteral("Arvelo")};
    for (const QByteArray &parte : bytes.split('\0'))
        partes.push_back(parte);
    std::vector<const char *> argv;
    for (const QByteArray &parte : partes)
        argv.push_back(parte.constData());
    argv.push_back(nullptr);

    const QStringList parametros = ParametrosLanzamiento(int(partes.size()), argv.data());
    qsizetype siguiente = 0;
    for (size_t i = 1; i < partes.size(); ++i)
        if (!partes[i].isEmpty()) {
            Exigir(siguiente < parametros.size() && parametros[siguiente] == DecodificarUtf8OAnsi(partes[i]),
                   "cada argumento no vacío toma la siguiente posición", DecodificarUtf8OAnsi(partes[i]));
            ++siguiente;
        }
    Exigir(siguiente == parametros.size(), "un argumento vacío no toma posición");
    for (const QString &parametro : parametros) {
        ComprobarNumeroInicial(parametro);
        ComprobarPermisos(parametro);
    }
    return 0;
}
