#include "startup/ParametrosLanzamiento.h"

#include "comun/Texto.h"
#include "settings/TextoArchivo.h"

QStringList ParametrosLanzamiento(int argc, const char *const *argv)
{
    QStringList parametros;
    for (int i = 1; i < argc; ++i) {
        // Empty by its bytes, as where the password is hidden: both count the same positions.
        if (argv[i][0] == '\0')
            continue;
        // A caller of a desk in the ANSI code page passes its bytes: read as UTF-8 alone, each
        // letter beyond ASCII would be lost, and two passwords would become one.
        parametros.append(DecodificarUtf8OAnsi(QByteArray(argv[i])));
    }
    return parametros;
}

void OcultarPassword(int argc, char **argv)
{
    constexpr int kPosicionPassword = 6;
    int posicion = 0;
    for (int i = 1; i < argc; ++i) {
        // An empty argument is skipped before the counter moves. With one empty argument ahead of
        // it, the password is therefore argv[7], still position 6.
        if (argv[i][0] == '\0' || ++posicion != kPosicionPassword)
            continue;
        for (char *caracter = argv[i]; *caracter; ++caracter)
            *caracter = 'x';
        return;
    }
}

bool ParametroDado(const QString &parametro) { return !Recortar(parametro).isEmpty(); }

int LeerNumeroInicial(const QString &texto, int &posicion)
{
    qsizetype fin = 0;
    while (fin < texto.size() && texto[fin] >= QLatin1Char('0') && texto[fin] <= QLatin1Char('9'))
        ++fin;
    bool correcto = false;
    // Digits that overflow count as no number: "99999999999D" gives 1 and posicion 1, so the
    // digits stay in the remaining text.
    const int numero = fin > 0 ? QStringView(texto).left(fin).toInt(&correcto) : 0;
    if (!correcto) {
        posicion = 1;
        return 1;
    }
    posicion = static_cast<int>(fin) + 1;
    return numero;
}
