// Inputs that the fuzz targets found wrong, kept as tests.
#include <QTemporaryDir>
#include <optional>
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

// A key element whose text is split (by a CDATA section, a skipped comment or an element) gave one
// value before a save and another after it: the save joins the pieces, and a write that set only
// the first one left the rest to surface at the next load.
TEST(RegresionesFuzz, UnaClaveDeContenidoMixtoDaElMismoValorTrasGuardar)
{
    const QByteArray entradaDelFuzz = QByteArray::fromHex(
        "3c3f786d6c2076657273696f6e3d22312e30223f3e3c212d2d2063202d2d3e3c417276656c6f3e743c494e49433e613c50524f54204e616d653d"
        "2250524f54223e783c622f3e793c2f50524f543e3c215b43444154415b7a5d5d3e3c2f494e49433e3c2f417276656c6f3e");
    const struct
    {
        const char *nombre;
        QByteArray archivo;
        std::optional<QString> escrito;
        QString esperado;
    } casos[] = {
        {"entrada del fuzz, con un elemento dentro de la clave", entradaDelFuzz, std::nullopt, QStringLiteral("xy")},
        {"texto y CDATA", "<Arvelo><INIC><PROT Name=\"PROT\">x<![CDATA[y]]>z</PROT></INIC></Arvelo>", std::nullopt,
         QStringLiteral("xyz")},
        {"texto y CDATA, escrito vacío", "<Arvelo><INIC><PROT Name=\"PROT\">x<![CDATA[y]]>z</PROT></INIC></Arvelo>",
         QString(), QString()},
        {"un comentario en medio", "<Arvelo><INIC><PROT Name=\"PROT\">x<!-- c -->y</PROT></INIC></Arvelo>",
         std::nullopt, QStringLiteral("xy")},
    };
    for (const auto &caso : casos) {
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(QStringLiteral("Arvelo.xml"));
        EscribirArchivo(ruta, caso.archivo);
        QString antes;
        {
            TKXmlIniFile ajustes(ruta);
            if (caso.escrito)
                ajustes.WriteString(QStringLiteral("INIC"), QStringLiteral("PROT"), *caso.escrito);
            antes = ajustes.ReadString(QStringLiteral("INIC"), QStringLiteral("PROT"), QStringLiteral("defecto"));
        }
        const QString despues = TKXmlIniFile(ruta).ReadString(QStringLiteral("INIC"), QStringLiteral("PROT"), QStringLiteral("defecto"));

        EXPECT_EQ(despues, antes) << caso.nombre;
        if (!caso.escrito) {
            EXPECT_EQ(antes, caso.esperado) << caso.nombre;
        }
    }
}

// A UTF-16 file whose text begins with U+FEFF after its byte-order mark lost that character when
// the rewrite decoded it, so the file came back one line short.
TEST(RegresionesFuzz, UnFEFFTrasLaMarcaDeOrdenSeConserva)
{
    const struct
    {
        const char *nombre;
        QByteArray original;
        QByteArray reescrito;
    } casos[] = {
        {"entrada del fuzz: sin cabecera antigua, el archivo no se toca", DeHex("fffefffefffe"), DeHex("fffefffefffe")},
        {"UTF-16LE con cabecera antigua", DeHex("fffefffefffe5b0061006c00690061003d0078005d00"),
         DeHex("fffefffefffe5b0041004c00490041005f0078005d000d000a00")},
        {"UTF-8 con BOM", DeHex("efbbbfefbbbf5b414c49413d785d"), DeHex("efbbbfefbbbf5b414c49415f785d0d0a")},
    };
    for (const auto &caso : casos) {
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(QStringLiteral("Arvelo.ini"));
        EscribirArchivo(ruta, caso.original);

        RenombrarSecciones(ruta);
        EXPECT_EQ(LeerArchivo(ruta).toHex(), caso.reescrito.toHex()) << caso.nombre;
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
        {"entrada del fuzz, sin cabecera antigua: no se toca", DeHex("feff00efbbbfdf687a0a5b00410a0a006c000a0a69"),
         DeHex("feff00efbbbfdf687a0a5b00410a0a006c000a0a69")},
        {"entrada del fuzz tras una cabecera antigua",
         DeHex("feff005b0061006c00690061003d0078005d000a00efbbbfdf687a0a5b00410a0a006c000a0a69"),
         DeHex("feff005b0041004c00490041005f0078005d000d000a00efbbbfdf687a0a5b00410a0a006c000a0afffd000d000a")},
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
