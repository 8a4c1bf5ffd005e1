/*
 * Takes a program text apart and derives the caption, the completed file name, the module folder
 * and the recent list from it. FinCarpeta finds where the file name begins, and the functions that
 * need the folder or the file name build on it, so they agree on the split. Most only read the
 * text, but CarpetaModulo also cuts the folder off its argument.
 */
#include "modules/TextoPrograma.h"

#include <algorithm>

#include "comun/Texto.h"
#include "settings/Instalacion.h"

namespace {
const QLatin1Char kSeparador('/');

// Without a "/" lastIndexOf gives -1 and this gives 0, so the folder part is empty and the file
// part is the whole text.
qsizetype FinCarpeta(const QString &programa) { return programa.lastIndexOf(kSeparador) + 1; }
} // namespace

QString ParteCarpeta(const QString &programa) { return programa.left(FinCarpeta(programa)); }

QString ParteArchivo(const QString &programa) { return programa.mid(FinCarpeta(programa)); }

QString ExtensionPrograma(const QString &programa)
{
    const QString archivo = ParteArchivo(programa);
    const qsizetype punto = archivo.lastIndexOf(QLatin1Char('.'));
    return punto > 0 ? archivo.mid(punto) : QString();
}

QString NombreBase(const QString &programa)
{
    const QString archivo = ParteArchivo(programa);
    return archivo.left(archivo.size() - ExtensionPrograma(programa).size());
}

// "vgn00001.qmod" gives "GN"; a name that is too short gives one character or none.
QString CodigoArea(const QString &programa) { return Mayusculas(ParteArchivo(programa).mid(1, 2)); }

QString TituloPrograma(const QString &programa)
{
    if (Recortar(programa).isEmpty())
        return QStringLiteral("Ejecutar QMOD");
    return QStringLiteral("Ejecutar QMOD - [%1]").arg(QuitarTodas(ParteArchivo(programa), ExtensionPrograma(programa)));
}

QString ConExtensionQmod(const QString &programa)
{
    if (programa.toUpper().contains(QLatin1String(".QMOD")))
        return programa;
    return programa + QLatin1String(".qmod");
}

bool EsProgramaAceptable(const QString &programa)
{
    return !Recortar(programa).isEmpty() && Recortar(NombreBase(programa)).size() >= 8;
}

QString CarpetaModulo(QString &programa)
{
    // Folder and area are taken first, because the assignment to programa below discards the
    // folder.
    QString carpeta = ParteCarpeta(programa);
    const QString area = CodigoArea(programa);
    programa = ParteArchivo(programa);
    // Without a folder the area picks one: "vgn00001.qmod" leads to "GGen/bin1/" under the root,
    // and "var00001.qmod" to "GArh/AR/bin1/". The root is joined as it is, so it has to end in "/"
    // already.
    if (Recortar(carpeta).isEmpty()) {
        const QString &raiz = Instalacion().RaizVelkor;
        carpeta = area == QLatin1String("GN") ? raiz + QLatin1String("GGen/bin1/")
                                              : raiz + QLatin1String("GArh/") + area + QLatin1String("/bin1/");
    }
    if (!carpeta.endsWith(kSeparador))
        carpeta += kSeparador;
    return carpeta;
}

void ActualizarRecientes(QStringList &recientes, const QString &programa)
{
    const auto igual = std::find_if(recientes.cbegin(), recientes.cend(), [&](const QString &entrada) {
        return entrada.compare(programa, Qt::CaseInsensitive) == 0;
    });
    if (igual == recientes.cend())
        recientes.prepend(programa);
    else
        recientes.move(igual - recientes.cbegin(), 0);
    // A loop and not a single removal, since the list may come in longer than the maximum.
    while (recientes.size() > kMaximoRecientes)
        recientes.removeLast();
}
