// Inputs that the fuzz targets found wrong, kept as tests.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "comun/Entorno.h"
#include "settings/ImportarIni.h"
#include "settings/TKXmlIniFile.h"

namespace {
QByteArray DeHex(const char *hexadecimal) { return QByteArray::fromHex(hexadecimal); }
} // namespace

// pugixml writes a CR in element text as it is, and the reading used to turn it into LF.
TEST(RegresionesFuzz, UnValorConRetornoDeCarroVuelveIgualTrasGuardar)
{
    const struct
    {
        const char *nombre;
        QString escrito;
        QString leido;
    } casos[] = {
        {"CR suelto", QStringLiteral("-x\r-y"), QStringLiteral("-x\r-y")},
        {"CR LF", QStringLiteral("-x\r\n-y"), QStringLiteral("-x\r\n-y")},
        {"solo CR", QStringLiteral("\r"), QStringLiteral("\r")},
        {"entrada del fuzz", QString::fromUtf8(DeHex("223e5200762600000000000000005f204e616d653d22222f3e3c2f514d01"
                                                     "000000000000000d656c6f3e")),
         QStringLiteral("\">Rv&_ Name=\"\"/></QM\relo>")},
    };
    for (const auto &caso : casos) {
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(QStringLiteral("Arvelo.xml"));
        {
            TKXmlIniFile ajustes(ruta);
            ajustes.WriteString(QStringLiteral("QMOD_Mi hrograma"), QStringLiteral("CLX Name=\"CLAVE"), caso.escrito);
            ajustes.UpdateFile();
        }
        TKXmlIniFile recargado(ruta);

        EXPECT_EQ(recargado.ReadString(QStringLiteral("QMOD_Mi hrograma"), QStringLiteral("CLX Name=\"CLAVE"), QString()),
                  caso.leido)
            << caso.nombre;
    }
}

// A lone surrogate in a UTF-16 file made the line-end regular expression match nothing, so the
// line ends were left as they were and a second rewrite added another CR LF.
TEST(RegresionesFuzz, UnSustitutoSueltoNoImpideLosFinesCrLf)
{
    const struct
    {
        const char *nombre;
        QByteArray original;
        QByteArray reescrito;
    } casos[] = {
        {"entrada del fuzz", DeHex("feff00efbbbfdf687a0a5b00410a0a006c000a0a69"),
         DeHex("feff00efbbbfdf687a0a5b00410a0a006c000a0afffd000d000a")},
        {"UTF-16LE con líneas", DeHex("fffe5b0041004c00490041003d0078005d000a0000dc0a0041003d0031000d00"),
         DeHex("fffe5b0041004c00490041005f0078005d000d000a0000dc0d000a0041003d0031000d000a00")},
    };
    for (const auto &caso : casos) {
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(QStringLiteral("Arvelo.ini"));
        EscribirArchivo(ruta, caso.original);

        RenombrarSecciones(ruta);
        EXPECT_EQ(LeerArchivo(ruta).toHex(), caso.reescrito.toHex()) << caso.nombre;
        RenombrarSecciones(ruta);
        EXPECT_EQ(LeerArchivo(ruta).toHex(), caso.reescrito.toHex()) << caso.nombre << ", segunda pasada";
    }
}
