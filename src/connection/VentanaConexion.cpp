/*
 * Connects the window's database through the free function of the same name, after the
 * installation's settings are applied to it.
 */
#include <QFileInfo>
#include <QLineEdit>

#include "connection/ArchivoAlias.h"
#include "connection/ConexionAlias.h"
#include "connection/SDatabase.h"
#include "launcher/TFrmArvelo.h"
#include "platform/Plataforma.h"
#include "settings/Instalacion.h"

bool TFrmArvelo::ConectarAlias(const QString &alias, const QString &password, bool prueba)
{
    AplicarInstalacion(*Database, Instalacion());
    // Without the leading :: the name would find this member instead.
    return ::ConectarAlias(*Database, *QryOpSesio, RutaArchivoAlias(), alias, EdtUsuario->text(), password, prueba,
                           QFileInfo(Plataforma::Actual().RutaEjecutable()).fileName());
}
