#include "settings/CarpetaConfig.h"

#include <QDir>
#include <QFileInfo>

#include "comun/Texto.h"
#include "platform/Plataforma.h"

namespace {
// The first of the user's data folders that is set and not blank; empty when none is. A relative
// XDG_DATA_HOME counts as unset, as its rules say: it would name another folder from each start
// folder.
QString CarpetaDatosUsuario()
{
    const Plataforma &plataforma = Plataforma::Actual();
    const QString local = plataforma.VariableEntorno(QStringLiteral("LOCALAPPDATA"));
    if (!Recortar(local).isEmpty())
        return ConBarraFinal(DesdeCarpetaInicio(local));
    const QString xdg = plataforma.VariableEntorno(QStringLiteral("XDG_DATA_HOME"));
    if (!Recortar(xdg).isEmpty() && QDir::isAbsolutePath(xdg))
        return ConBarraFinal(xdg);
    const QString inicio = plataforma.VariableEntorno(QStringLiteral("HOME"));
    return Recortar(inicio).isEmpty() ? QString() : ConBarraFinal(DesdeCarpetaInicio(inicio)) + QStringLiteral(".local/share/");
}
} // namespace

QString ConBarraFinal(QString carpeta)
{
    if (!carpeta.endsWith(QLatin1Char('/')))
        carpeta += QLatin1Char('/');
    return carpeta;
}

QString DesdeCarpetaInicio(const QString &ruta)
{
    return QDir(Plataforma::Actual().CarpetaInicio()).absoluteFilePath(ruta);
}

QString NombreBaseEjecutable() { return QFileInfo(Plataforma::Actual().RutaEjecutable()).completeBaseName(); }

QString CarpetaConfig()
{
    const QString datos = CarpetaDatosUsuario();
    if (datos.isEmpty())
        return ConBarraFinal(QFileInfo(Plataforma::Actual().RutaEjecutable()).absolutePath());
    const QString carpeta = datos + QStringLiteral("Sartaven/") + NombreBaseEjecutable() + QLatin1Char('/');
    // Not reported here: a folder that cannot be made fails at the first save, with the file's name.
    Plataforma::Actual().CrearCarpetas(carpeta);
    return carpeta;
}
