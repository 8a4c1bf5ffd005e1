// The alias file check over any INI text: it either fills the table or fails with the message
// the user sees; a complete load gives one trimmed alias per section.
#include "comun/EArvelo.h"
#include "comun/Fuzz.h"
#include "comun/Texto.h"
#include "connection/ArchivoAlias.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    PrepararProceso();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano)
{
    const QString ruta = CarpetaVacia() + QStringLiteral("/Conexiones.ini");
    EscribirEntrada(ruta, Bytes(datos, tamano));
    std::vector<RAliasConn> tabla;
    try {
        const QStringList secciones = LeerArchivoAlias(ruta, tabla);
        Exigir(tabla.size() == size_t(secciones.size()), "una carga completa da un alias por sección");
        for (const RAliasConn &alias : tabla)
            for (const QString &valor : {alias.AliasName, alias.DriverID, alias.DataBase, alias.User_Name, alias.Password,
                                         alias.Server})
                Exigir(Recortar(valor) == valor, "los valores de un alias van recortados", valor);
    } catch (const EArvelo &error) {
        Exigir(error.Mensaje().startsWith(QStringLiteral("Error al cargar la información de conexiones.\n\r")),
               "un fallo lleva el marco del mensaje", error.Mensaje());
        Exigir(error.Mensaje().endsWith(QStringLiteral("\n\rVerifique su configuración.")), "un fallo termina con el consejo",
               error.Mensaje());
    }
    return 0;
}
