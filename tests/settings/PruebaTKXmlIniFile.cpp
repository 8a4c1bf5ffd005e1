/*
 * Drives TKXmlIniFile against real files: a test puts bytes at a path, builds the object, reads or
 * writes keys, saves, and then checks the bytes on disk, the folder's listing or what a fresh
 * object reads back. A save comes from UpdateFile or from the end of the object's life, so the
 * inner blocks are part of the tests: what follows a closing brace sees the saved file. The file
 * has to be in place before the object is built. Most tests take their own temporary folder and
 * path from one fixture, which the two parametrised suites extend. The tests for lack of space
 * mount a small disk of their own instead and are skipped where it can't be mounted.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cerrno>
#include <gtest/gtest.h>
#include <functional>
#include <limits>

#include "comun/EArvelo.h"
#include "comun/Entorno.h"
#include "settings/TKXmlIniFile.h"
#include "settings/TextoArchivo.h"

namespace {
// Reads the whole text with a strict reader; empty when it is well-formed XML.
QString ErrorXml(const QByteArray &texto)
{
    QXmlStreamReader lector(texto);
    // atEnd() also turns true once the reader meets an error, so the loop ends on broken input as
    // well, and hasError() then tells the two endings apart.
    while (!lector.atEnd())
        lector.readNext();
    return lector.hasError() ? lector.errorString() : QString();
}

// Names come sorted and hidden files are included, so a leftover temporary file shows up whatever
// its name. The order lets tests take index 0 as "Arvelo.xml" and index 1 as the copy set aside,
// whose name is the same with a suffix.
QStringList Archivos(const QTemporaryDir &carpeta)
{
    return QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A mask of the group and other bits. Tests AND it with a file's permissions and expect nothing
// left, which leaves the owner's own bits out of the comparison.
const QFile::Permissions kPermisosAjenos = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                           | QFile::WriteOther | QFile::ExeOther;

// Gives each test a new, empty folder and a path in it; the file itself is not created, so a test
// that needs one writes it first. Objects local to a test body are destroyed before the fixture,
// so the save at the end of their life still finds the folder.
class ArchivoIniXml : public ::testing::Test
{
protected:
    QTemporaryDir carpeta;
    // Built from carpeta, so it must stay declared after it: members are initialised in the order
    // of their declaration.
    const QString ruta = carpeta.filePath(QStringLiteral("Arvelo.xml"));
};

// Reads a key as many times as given: past the first few look-ups they go through the indexes.
void LeerVeces(const TKXmlIniFile &ajustes, const QString &seccion, const QString &clave, const QString &valor, int veces)
{
    // With 0 the loop does nothing and the caller tests the path without indexes. ASSERT_EQ needs
    // a function returning void, and a failure here leaves only this helper: the calling test goes
    // on.
    for (int i = 0; i < veces; ++i)
        ASSERT_EQ(ajustes.ReadString(seccion, clave, QString()), valor);
}
} // namespace

// Compares the whole file byte for byte, so indentation, the order of sections and keys, and the
// form of empty values are all fixed here. A change in any of them alters users' files and breaks
// this test.
TEST_F(ArchivoIniXml, GuardaSeccionesYClavesEnElOrdenDeSuPrimeraEscritura)
{
    TKXmlIniFile ajustes(ruta);
    ajustes.WriteString(QStringLiteral("INIC"), QStringLiteral("QMOD"), QStringLiteral("vta001.qmod"));
    ajustes.WriteBool(QStringLiteral("INIC"), QStringLiteral("SAPP"), true);
    ajustes.WriteString(QStringLiteral("MRUQMOD"), QStringLiteral("0"), QStringLiteral("vta001.qmod"));
    // An empty value is still a key: it is saved as an open and close pair with nothing between,
    // not dropped.
    ajustes.WriteString(QStringLiteral("MRUQMOD"), QStringLiteral("12"), QString());
    // The element name is made from the section name, with the space and the backslash each turned
    // into "_": "ALIA_Velkor 7\Pruebas" gives ALIA_Velkor_7_Pruebas. A key keeps its exact name in
    // the Name attribute. An XML name can't begin with a digit, so key "12" becomes _x0031_2: only
    // the leading "1" (U+0031) is escaped, the "2" may stand as it is.
    ajustes.WriteInteger(QStringLiteral("ALIA_Velkor 7\\Pruebas"), QStringLiteral("EMPR"), -12);
    ajustes.WriteBool(QStringLiteral("ALIA_Velkor 7\\Pruebas"), QStringLiteral("CCAC"), false);
    ajustes.WriteString(QStringLiteral("INIC"), QStringLiteral("PROT"), QStringLiteral("TCP"));
    // A second write to an existing key changes its text in place, so QMOD stays first in its
    // section although it is written last. The value also checks that markup characters are
    // escaped on the way out.
    ajustes.WriteString(QStringLiteral("INIC"), QStringLiteral("QMOD"), QStringLiteral("<a & b>"));
    EXPECT_FALSE(QFile::exists(ruta)) << "writes stay in memory until a save";

    ajustes.UpdateFile();

    EXPECT_EQ(LeerArchivo(ruta).toStdString(),
              "<Arvelo>\n"
              "  <INIC>\n"
              "    <QMOD Name=\"QMOD\">&lt;a &amp; b&gt;</QMOD>\n"
              "    <SAPP Name=\"SAPP\">True</SAPP>\n"
              "    <PROT Name=\"PROT\">TCP</PROT>\n"
              "  </INIC>\n"
              "  <MRUQMOD>\n"
              "    <_x0030_ Name=\"0\">vta001.qmod</_x0030_>\n"
              "    <_x0031_2 Name=\"12\"></_x0031_2>\n"
              "  </MRUQMOD>\n"
              "  <ALIA_Velkor_7_Pruebas>\n"
              "    <EMPR Name=\"EMPR\">-12</EMPR>\n"
              "    <CCAC Name=\"CCAC\">False</CCAC>\n"
              "  </ALIA_Velkor_7_Pruebas>\n"
              "</Arvelo>\n");
}

// The first block writes no key, yet leaving it creates a file with an empty root: the end of the
// object's life saves even without a write. The root carries the same name as the file without its
// extension.
TEST_F(ArchivoIniXml, SinArchivoEmpiezaVacioYLiberarloGuardaConRaizDelNombre)
{
    {
        TKXmlIniFile ajustes(ruta);
        EXPECT_EQ(ajustes.ReadString(QStringLiteral("INIC"), QStringLiteral("PROT"), QStringLiteral("DCOM")),
                  QStringLiteral("DCOM"));
        EXPECT_FALSE(QFile::exists(ruta));
    }
    EXPECT_EQ(LeerArchivo(ruta), QByteArray("<Arvelo />\n"));

    {
        TKXmlIniFile ajustes(ruta);
        ajustes.WriteString(QStringLiteral("INIC"), QStringLiteral("ALIA"), QStringLiteral("Velkor7"));
    }
    // The temporary object loads the file afresh, so the value comes from disk and not from the
    // memory of the object that wrote it.
    EXPECT_EQ(TKXmlIniFile(ruta).ReadString(QStringLiteral("INIC"), QStringLiteral("ALIA"), QString()),
              QStringLiteral("Velkor7"));
}

TEST_F(ArchivoIniXml, LeeConLasReglasDeCadaTipo)
{
    // A file no save would produce: element names that differ from the Name attribute, several
    // keys on one line, an element without Name, and loose text among the keys. Look-ups go by the
    // Name attribute, so "Otro" answers to VACIO.
    EscribirArchivo(ruta, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- escrito a mano -->\n"
                          "<Arvelo>\n"
                          "  <INIC>\n"
                          "    <Otro Name=\"VACIO\"></Otro>\n"
                          "    <BLANCO Name=\"BLANCO\"> </BLANCO>\n"
                          "    <B Name=\"B1\">true</B><B Name=\"B2\">TRUE</B><B Name=\"B3\">1</B><B Name=\"B4\">yes</B>\n"
                          "    <N Name=\"MINIMO\">-2147483648</N><N Name=\"GRANDE\">2147483648</N>\n"
                          "    <N Name=\"MEZCLA\">12abc</N>\n"
                          "    <SinNombre>perdido</SinNombre>\n"
                          "    texto suelto\n"
                          "  </INIC>\n"
                          "  <ALIA_Vacio>\n  </ALIA_Vacio>\n"
                          "</Arvelo>\n");
    const TKXmlIniFile ajustes(ruta);
    const QString inic = QStringLiteral("INIC");

    // A key that is present but empty gives the empty text, not the default; the default is for a
    // key or section that isn't there. An element without a Name attribute counts as not there.
    EXPECT_EQ(ajustes.ReadString(inic, QStringLiteral("VACIO"), QStringLiteral("x")), QString());
    EXPECT_EQ(ajustes.ReadString(inic, QStringLiteral("BLANCO"), QStringLiteral("x")), QStringLiteral(" "));
    EXPECT_EQ(ajustes.ReadString(inic, QStringLiteral("SinNombre"), QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(ajustes.ReadString(QStringLiteral("NoEsta"), QStringLiteral("VACIO"), QStringLiteral("x")),
              QStringLiteral("x"));

    // An empty value falls back to the default, as an absent key does. Otherwise "true" in any mix
    // of case is true and other text is false, so "1", "yes" and a single blank give false even
    // when the default is true.
    const struct
    {
        const char *clave;
        bool porDefecto;
        bool esperado;
    } booleanos[] = {{"VACIO", true, true}, {"VACIO", false, false}, {"NoEsta", true, true},
                     {"BLANCO", true, false}, {"B1", false, true},   {"B2", false, true},
                     {"B3", true, false},     {"B4", true, false}};
    for (const auto &caso : booleanos)
        EXPECT_EQ(ajustes.ReadBool(inic, QString::fromLatin1(caso.clave), caso.porDefecto), caso.esperado)
            << caso.clave << " con " << caso.porDefecto;

    EXPECT_EQ(ajustes.ReadInteger(inic, QStringLiteral("MINIMO"), 7), std::numeric_limits<int>::min());
    // 2147483648 is one more than the largest int, so it gives the default instead of wrapping
    // round. Text that is only partly a number, such as "12abc", and empty text give the default
    // too.
    EXPECT_EQ(ajustes.ReadInteger(inic, QStringLiteral("GRANDE"), 7), 7);
    EXPECT_EQ(ajustes.ReadInteger(inic, QStringLiteral("MEZCLA"), 7), 7);
    EXPECT_EQ(ajustes.ReadInteger(inic, QStringLiteral("VACIO"), 7), 7);

    // The list starts with an entry of its own to show that ReadSection replaces the contents
    // instead of adding to them. The later call on the section without keys must likewise empty
    // it.
    QStringList claves{QStringLiteral("sobra")};
    ajustes.ReadSection(inic, claves);
    EXPECT_EQ(claves, QStringList({"VACIO", "BLANCO", "B1", "B2", "B3", "B4", "MINIMO", "GRANDE", "MEZCLA"}));
    EXPECT_TRUE(ajustes.SectionExists(inic));
    ajustes.ReadSection(QStringLiteral("ALIA_Vacio"), claves);
    EXPECT_TRUE(claves.isEmpty());
    // The element is in the file but holds no key, and a section without keys counts as not
    // existing.
    EXPECT_FALSE(ajustes.SectionExists(QStringLiteral("ALIA_Vacio")));
    EXPECT_FALSE(ajustes.SectionExists(QStringLiteral("NoEsta")));
}

// The section holds only a line break and blanks. If they stayed as text, the new key would sit
// beside mixed content and lose its line break and indentation, as happens next to "suelto" in the
// test of repeated keys below.
TEST_F(ArchivoIniXml, UnaSeccionSinClavesRecibeSuPrimeraClaveSinTextoMezclado)
{
    EscribirArchivo(ruta, "<Arvelo>\n  <ALIA_Vacio>\n  </ALIA_Vacio>\n</Arvelo>\n");
    {
        TKXmlIniFile ajustes(ruta);
        ajustes.WriteString(QStringLiteral("ALIA_Vacio"), QStringLiteral("USUA"), QStringLiteral("juan"));
    }
    EXPECT_EQ(LeerArchivo(ruta).toStdString(), "<Arvelo>\n"
                                               "  <ALIA_Vacio>\n"
                                               "    <USUA Name=\"USUA\">juan</USUA>\n"
                                               "  </ALIA_Vacio>\n"
                                               "</Arvelo>\n");
}

// With few look-ups the sections are found by walking the root; after many, through an index.
TEST_F(ArchivoIniXml, BorrarUnaSeccionLaQuitaYLaProximaEscrituraLaPoneAlFinal)
{
    // Runs the same steps with 0 and with 100 earlier look-ups, so that erasing and writing are
    // checked both by walking the root and with an index already built. An index not brought up to
    // date by EraseSection would fail only in the second round.
    for (const int lecturasPrevias : {0, 100}) {
        EscribirArchivo(ruta, "<Arvelo><A><K Name=\"k\">a</K></A><S><K Name=\"k\">1</K></S>"
                              "<C><K Name=\"k\">c</K></C><S><K Name=\"k\">2</K></S></Arvelo>");
        TKXmlIniFile ajustes(ruta);
        const QString clave = QStringLiteral("k");
        LeerVeces(ajustes, QStringLiteral("S"), clave, QStringLiteral("1"), lecturasPrevias);

        // Removes one element per call, the first with that name. The file has two S sections, so
        // the value goes from "1" to "2", and the second call leaves none.
        ajustes.EraseSection(QStringLiteral("S"));
        EXPECT_EQ(ajustes.ReadString(QStringLiteral("S"), clave, QString()), QStringLiteral("2"))
            << "a second element of the same name answers once the first is gone; " << lecturasPrevias;
        ajustes.EraseSection(QStringLiteral("S"));
        EXPECT_FALSE(ajustes.SectionExists(QStringLiteral("S")));
        // Erasing a section that isn't there does nothing and raises no error.
        ajustes.EraseSection(QStringLiteral("NoEsta"));
        ajustes.WriteString(QStringLiteral("S"), clave, QStringLiteral("3"));
        EXPECT_EQ(ajustes.ReadString(QStringLiteral("S"), clave, QString()), QStringLiteral("3"));
        ajustes.UpdateFile();

        // The section written again goes after C and not back between A and C. Its key element is
        // "k", made from the key name, whereas the loaded sections keep the "K" they had in the
        // file.
        EXPECT_EQ(LeerArchivo(ruta).toStdString(), "<Arvelo>\n"
                                                   "  <A>\n    <K Name=\"k\">a</K>\n  </A>\n"
                                                   "  <C>\n    <K Name=\"k\">c</K>\n  </C>\n"
                                                   "  <S>\n    <k Name=\"k\">3</k>\n  </S>\n"
                                                   "</Arvelo>\n")
            << lecturasPrevias;
    }
}

// Many look-ups in a section index its keys; the first key of a name answers all the same, and a
// key written after the index is found.
TEST_F(ArchivoIniXml, LaPrimeraClaveDeUnNombreContestaAntesYDespuesDeMuchasLecturas)
{
    for (const int lecturasPrevias : {0, 100}) {
        // Two keys share the name "k" under different elements, with loose text and an element
        // without Name between them, so an index must keep the first "k", skip the nameless
        // element and not take the text for a key.
        EscribirArchivo(ruta, "<Arvelo><S><a Name=\"k\">1</a>suelto<SinNombre>0</SinNombre><b Name=\"k\">2</b>"
                              "<c Name=\"x\">x</c></S></Arvelo>");
        TKXmlIniFile ajustes(ruta);
        const QString seccion = QStringLiteral("S");
        // The repeated reads ask for "x" and not for "k", so the first look-up of "k" in the
        // second round already goes through the index.
        LeerVeces(ajustes, seccion, QStringLiteral("x"), QStringLiteral("x"), lecturasPrevias);

        EXPECT_EQ(ajustes.ReadString(seccion, QStringLiteral("k"), QString()), QStringLiteral("1")) << lecturasPrevias;
        EXPECT_EQ(ajustes.ReadString(seccion, QStringLiteral("SinNombre"), QStringLiteral("d")), QStringLiteral("d"));
        // The write goes to the key that reads answer with, the first "k". The second keeps its
        // "2" in the saved file, hidden behind the first.
        ajustes.WriteString(seccion, QStringLiteral("k"), QStringLiteral("9"));
        ajustes.WriteString(seccion, QStringLiteral("nueva"), QStringLiteral("n"));
        EXPECT_EQ(ajustes.ReadString(seccion, QStringLiteral("k"), QString()), QStringLiteral("9")) << lecturasPrevias;
        EXPECT_EQ(ajustes.ReadString(seccion, QStringLiteral("nueva"), QString()), QStringLiteral("n"))
            << lecturasPrevias;
        ajustes.UpdateFile();

        // Loose text is kept where it stood, and no line break is put on either side of it: doing
        // so would change the section's mixed content.
        EXPECT_EQ(LeerArchivo(ruta).toStdString(), "<Arvelo>\n"
                                                   "  <S>\n    <a Name=\"k\">9</a>suelto<SinNombre>0</SinNombre>\n"
                                                   "    <b Name=\"k\">2</b>\n    <c Name=\"x\">x</c>\n"
                                                   "    <nueva Name=\"nueva\">n</nueva>\n  </S>\n"
                                                   "</Arvelo>\n")
            << lecturasPrevias;
    }
}

TEST_F(ArchivoIniXml, NombresRarosVuelvenIgualesYElArchivoSigueSiendoXml)
{
    // Names that test each way of making an XML element: characters that can't stand in a name, a
    // digit, "-" or "." at the start, the empty name, control characters, letters of several
    // scripts, and names that already look like an escape or nearly so.
    const QStringList nombres = {QStringLiteral("ALIA_Mi alias\\2"), QStringLiteral("2024"),
                                 QStringLiteral("QMOD_123abc"), QStringLiteral("ALIA_a<b>&\"'"),
                                 QStringLiteral("ALIA_x:y"), QStringLiteral("ALIA_ñandú·ü"),
                                 QStringLiteral("ALIA_\U0001F600"), QStringLiteral("ALIA_#"),
                                 QStringLiteral("ALIA_x0023"), QStringLiteral("ALIA_xDesa"),
                                 QStringLiteral("-menos"), QStringLiteral(".punto"),
                                 QString(), QStringLiteral("tab\tsalto\n"),
                                 QStringLiteral("xml_ok"), QStringLiteral("ALIA_Łódź"),
                                 QStringLiteral("QMOD_中文"), QStringLiteral("ALIA_ǅ"),
                                 QStringLiteral("ALIA_x 1"), QStringLiteral("ALIA_x00ab_"),
                                 QStringLiteral("ALIA_x0021A_"), QStringLiteral("_x_1"),
                                 QStringLiteral("ALIA_x0041_b"), QStringLiteral("ALIA_x0000FFFD_")};
    {
        TKXmlIniFile ajustes(ruta);
        // The value carries U+0001 and U+001F, which XML 1.0 can't hold even as character
        // references. The save drops them, so for index 3 "valor 3 <&>" is read back. The markup
        // characters after them do come back.
        for (qsizetype i = 0; i < nombres.size(); ++i)
            ajustes.WriteString(nombres[i], nombres[i], QStringLiteral("valor %1 \u0001\u001F<&>").arg(i));
    }
    const QByteArray texto = LeerArchivo(ruta);
    EXPECT_EQ(ErrorXml(texto).toStdString(), "") << texto.toStdString();
    EXPECT_TRUE(texto.contains("<ALIA_ñandú·ü>") && texto.contains("<ALIA_Łódź>") && texto.contains("<QMOD_中文>"))
        << "letters of any script are written as they are";
    // The escape is "_x", the code in hexadecimal and "_": four digits within the first plane, so
    // "#" gives _x0023_, and eight beyond it, so U+1F600 gives _x0001F600_. The escape follows the
    // "_" the name already had, hence the double underscore.
    EXPECT_TRUE(texto.contains("<ALIA__x0001F600_>") && texto.contains("<ALIA__x01C5_>") && texto.contains("<ALIA__x0023_>"))
        << "characters that a strict reader refuses in a name are escaped by their code";
    EXPECT_TRUE(texto.contains("<ALIA_xDesa>") && texto.contains("<ALIA_x0023>") && texto.contains("<ALIA_x_1>")
                && texto.contains("<ALIA_x00ab_>") && texto.contains("<ALIA_x0021A_>") && texto.contains("<_x_1>"))
        << "a name that is already an XML name is written as it is";
    EXPECT_TRUE(texto.contains("<ALIA_x0041_b>") && texto.contains("<ALIA_x0000FFFD_>"))
        << "what no character's escape gives (a code written as it is, eight digits within the first "
           "plane) is no escape: the name keeps the element earlier versions wrote";

    const TKXmlIniFile ajustes(ruta);
    for (qsizetype i = 0; i < nombres.size(); ++i) {
        EXPECT_EQ(ajustes.ReadString(nombres[i], nombres[i], QString()), QStringLiteral("valor %1 <&>").arg(i))
            << nombres[i].toStdString();
        QStringList claves;
        ajustes.ReadSection(nombres[i], claves);
        // Each section must hold exactly its own key. Two names that fell on the same element
        // would show here as a list of two keys, even where both values read back correctly.
        EXPECT_EQ(claves, QStringList{nombres[i]}) << nombres[i].toStdString();
    }
}

// Names that an escape would have joined into one element stay apart, so one alias never reads
// another's credentials: a name that already holds what reads as an escape has its "_" escaped.
TEST_F(ArchivoIniXml, DosNombresNuncaCompartenUnElemento)
{
    // Each pair would meet in one element if names were only escaped. "ALIA!" has U+0021 at the
    // end and gives ALIA_x0021_; "ALIA x0021_" has its space turned into "_" and would give the
    // same.
    const std::pair<QString, QString> pares[] = {
        {QStringLiteral("ALIA_Prod!1"), QStringLiteral("ALIA_Prod_x0021_1")},
        {QStringLiteral("ALIA!"), QStringLiteral("ALIA x0021_")},
        {QStringLiteral("ALIA_\U0001F600"), QStringLiteral("ALIA__x0001F600_")},
        {QStringLiteral("ALIA!x0021_"), QStringLiteral("ALIA_x0021!")},
        {QString(), QStringLiteral("_x_")},
        // The escape of "_" itself, and the names that earlier files' sections are looked up by,
        // which escaped every letter beyond Latin-1.
        {QStringLiteral("ALIA_x0023_"), QStringLiteral("ALIA_x005F#")},
        {QStringLiteral("ALIA_Prod_x4E2D_1"), QStringLiteral("ALIA_Prod\u4E2D1")},
        {QStringLiteral("ALIA_xCAFE_1"), QStringLiteral("ALIA\uCAFE1")},
    };
    {
        TKXmlIniFile ajustes(ruta);
        for (const auto &[uno, otro] : pares) {
            ajustes.WriteString(uno, QStringLiteral("USUA"), uno);
            // Read after the first name is written and before the second is: any value other than
            // the default means that the second look-up has reached the first one's section.
            EXPECT_EQ(ajustes.ReadString(otro, QStringLiteral("USUA"), QStringLiteral("ninguno")), QStringLiteral("ninguno"))
                << otro.toStdString() << " reads " << uno.toStdString();
            ajustes.WriteString(otro, QStringLiteral("USUA"), otro);
        }
    }
    const QByteArray texto = LeerArchivo(ruta);
    EXPECT_EQ(ErrorXml(texto).toStdString(), "") << texto.toStdString();
    const TKXmlIniFile ajustes(ruta);
    // All the pairs went into one file and each value is its section's own name, so this also
    // catches a clash between names of different pairs, where a later write would have replaced an
    // earlier value.
    for (const auto &[uno, otro] : pares)
        for (const QString &nombre : {uno, otro})
            EXPECT_EQ(ajustes.ReadString(nombre, QStringLiteral("USUA"), QString()), nombre) << texto.toStdString();
}

// The first section's element has Ł (U+0141) and ź (U+017A) escaped and ó left as it is, while a
// new section writes such letters unescaped. A look-up must accept both forms, or aliases saved
// under the earlier one would seem to have vanished.
TEST_F(ArchivoIniXml, LasSeccionesEscritasConElEscapeAnteriorSeSiguenLeyendo)
{
    EscribirArchivo(ruta, "<Arvelo>\n"
                          "  <ALIA__x0141_ód_x017A_>\n    <USUA Name=\"USUA\">jan</USUA>\n  </ALIA__x0141_ód_x017A_>\n"
                          "  <ALIA_Kraków>\n    <USUA Name=\"USUA\">ola</USUA>\n  </ALIA_Kraków>\n"
                          "</Arvelo>\n");
    {
        TKXmlIniFile ajustes(ruta);
        EXPECT_EQ(ajustes.ReadString(QStringLiteral("ALIA_Łódź"), QStringLiteral("USUA"), QString()), QStringLiteral("jan"));
        EXPECT_EQ(ajustes.ReadString(QStringLiteral("ALIA_Kraków"), QStringLiteral("USUA"), QString()), QStringLiteral("ola"));
        ajustes.WriteInteger(QStringLiteral("ALIA_Łódź"), QStringLiteral("EMPR"), 3);
    }
    const QByteArray texto = LeerArchivo(ruta);
    // Closing tags begin with "</", so the count takes in opening tags only. A third would mean
    // that the write had made a new ALIA_Łódź section beside the escaped one and split the alias
    // in two.
    EXPECT_EQ(texto.count("<ALIA_"), 2) << "the old section takes the new key: " << texto.toStdString();
    const TKXmlIniFile ajustes(ruta);
    EXPECT_EQ(ajustes.ReadInteger(QStringLiteral("ALIA_Łódź"), QStringLiteral("EMPR"), 0), 3);
    EXPECT_EQ(ajustes.ReadString(QStringLiteral("ALIA_Łódź"), QStringLiteral("USUA"), QString()), QStringLiteral("jan"));
}

TEST_F(ArchivoIniXml, UnEnlaceSimbolicoSigueSiendoloYSuDestinoSeReemplaza)
{
    QTemporaryDir otra;
    const QString destino = otra.filePath(QStringLiteral("real.xml"));
    EscribirArchivo(destino, "<Arvelo><INIC><PROT Name=\"PROT\">DCOM</PROT></INIC></Arvelo>");
    // The link is relative, so its target has to be resolved from the link's own folder and not
    // from the working directory. Both temporary folders lie side by side, which makes
    // "../<folder>/real.xml" valid.
    ASSERT_TRUE(QFile::link(QStringLiteral("../%1/real.xml").arg(QFileInfo(otra.path()).fileName()), ruta));
    {
        TKXmlIniFile ajustes(ruta);
        ajustes.WriteString(QStringLiteral("INIC"), QStringLiteral("PROT"), QStringLiteral("TCP"));
        ajustes.UpdateFile();
    }
    EXPECT_TRUE(QFileInfo(ruta).isSymLink());
    EXPECT_EQ(QFileInfo(ruta).symLinkTarget(), QFileInfo(destino).absoluteFilePath());
    EXPECT_EQ(TKXmlIniFile(destino).ReadString(QStringLiteral("INIC"), QStringLiteral("PROT"), QString()), QStringLiteral("TCP"));
    // Read and write for the owner alone. Qt reports the owner bits and also the bits of the
    // current user, who is the owner here, so both pairs are expected.
    EXPECT_EQ(QFile::permissions(destino), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(Archivos(carpeta), QStringList{QStringLiteral("Arvelo.xml")});
    EXPECT_EQ(QDir(otra.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("real.xml")})
        << "no temporary file is left beside the target";
}

// Loading bad XML neither fails nor touches the disk: the object starts empty and the first save
// sets the user's text aside. Setting it aside at load would take the file away from someone who
// only wanted to read.
TEST_F(ArchivoIniXml, UnArchivoIlegibleSeApartaAntesDelPrimerGuardado)
{
    const QByteArray ilegible = "<Arvelo><INIC>sin cerrar";
    EscribirArchivo(ruta, ilegible);
    TKXmlIniFile ajustes(ruta);
    EXPECT_EQ(ajustes.ReadString(QStringLiteral("INIC"), QStringLiteral("PROT"), QStringLiteral("DCOM")),
              QStringLiteral("DCOM"));
    EXPECT_EQ(LeerArchivo(ruta), ilegible) << "loading writes nothing";

    ajustes.WriteString(QStringLiteral("INIC"), QStringLiteral("PROT"), QStringLiteral("TCP"));
    ajustes.UpdateFile();
    // The second save must not make another copy: by then the path holds a good file, and the
    // folder must still have just two entries.
    ajustes.UpdateFile();

    const QStringList archivos = Archivos(carpeta);
    ASSERT_EQ(archivos.size(), 2) << archivos.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(archivos[0], QStringLiteral("Arvelo.xml"));
    // The fourteen digits are a time stamp in the form yyyyMMddHHmmss, the one the test of earlier
    // copies below builds its names with.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Arvelo\\.xml\\.\\d{14}\\.ilegible$")).match(archivos[1]).hasMatch())
        << archivos[1].toStdString();
    EXPECT_EQ(LeerArchivo(carpeta.filePath(archivos[1])), ilegible);
    EXPECT_EQ(QFile::permissions(carpeta.filePath(archivos[1])) & kPermisosAjenos, QFile::Permissions())
        << "the file kept aside may hold passwords";
    EXPECT_EQ(TKXmlIniFile(ruta).ReadString(QStringLiteral("INIC"), QStringLiteral("PROT"), QString()),
              QStringLiteral("TCP"));
}

// Two launchers that both loaded the unreadable file: the first copies it aside, the second finds
// the first one's save there and replaces it as any save does, and the user's text stays in its copy.
TEST_F(ArchivoIniXml, UnArchivoIlegibleSeApartaUnaVezAunqueLoCarguenDosLanzadores)
{
    const QByteArray ilegible = "<Arvelo><INIC>sin cerrar";
    EscribirArchivo(ruta, ilegible);
    TKXmlIniFile primero(ruta);
    // Both objects must be built before either saves. Otherwise the second would load the good
    // file that the first one wrote, and would have no unreadable file to set aside.
    TKXmlIniFile segundo(ruta);
    primero.WriteString(QStringLiteral("INIC"), QStringLiteral("PROT"), QStringLiteral("TCP"));
    segundo.WriteString(QStringLiteral("INIC"), QStringLiteral("SERV"), QStringLiteral("srv"));

    primero.UpdateFile();
    segundo.UpdateFile();

    const QStringList archivos = Archivos(carpeta);
    ASSERT_EQ(archivos.size(), 2) << archivos.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(archivos[1].endsWith(QStringLiteral(".ilegible"))) << archivos[1].toStdString();
    EXPECT_EQ(LeerArchivo(carpeta.filePath(archivos[1])), ilegible);
    EXPECT_EQ(TKXmlIniFile(ruta).ReadString(QStringLiteral("INIC"), QStringLiteral("SERV"), QString()),
              QStringLiteral("srv"))
        << "the last save wins";
}

// Copies kept aside before, under every name this second and the next ones could give, stay as they
// were: the new copy takes a name of its own.
TEST_F(ArchivoIniXml, ApartarUnArchivoIlegibleNoReemplazaUnaCopiaAnterior)
{
    const QDateTime ahora = QDateTime::currentDateTime();
    QStringList anteriores;
    // Takes the names for this second and the two after it, since the clock may move on before the
    // save picks its stamp. Each file holds its own name as content, so an overwritten copy is
    // noticed.
    for (int segundo = 0; segundo < 3; ++segundo) {
        const QString nombre = QStringLiteral("Arvelo.xml.%1.ilegible")
                                   .arg(ahora.addSecs(segundo).toString(QStringLiteral("yyyyMMddHHmmss")));
        EscribirArchivo(carpeta.filePath(nombre), nombre.toUtf8());
        anteriores.append(nombre);
    }
    const QByteArray ilegible = "no es XML";
    EscribirArchivo(ruta, ilegible);

    TKXmlIniFile(ruta).UpdateFile();

    for (const QString &nombre : anteriores)
        EXPECT_EQ(LeerArchivo(carpeta.filePath(nombre)), nombre.toUtf8()) << nombre.toStdString();
    QStringList nuevas = Archivos(carpeta);
    nuevas.removeOne(QStringLiteral("Arvelo.xml"));
    for (const QString &nombre : anteriores)
        nuevas.removeOne(nombre);
    ASSERT_EQ(nuevas.size(), 1) << nuevas.join(QLatin1Char(' ')).toStdString();
    // With the stamped name taken, a number goes between the stamp and ".ilegible", so the suffix
    // that marks such files is still the last part of the name.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Arvelo\\.xml\\.\\d{14}\\.\\d+\\.ilegible$")).match(nuevas[0]).hasMatch())
        << nuevas[0].toStdString();
    EXPECT_EQ(LeerArchivo(carpeta.filePath(nuevas[0])), ilegible);
}

// Elements inside a key are no settings, however deep: the settings stay, with each key's own
// text, and the file as it was is kept aside at the first save.
TEST_F(ArchivoIniXml, UnArchivoAnidadoMasAllaDeLaClaveConservaSusAjustesYSeAparta)
{
    // Deep enough that code calling itself once per level could exhaust the stack, when loading as
    // well as when releasing or printing the document.
    const int profundidad = 100000;
    const QByteArray profundo = "<Arvelo><INIC><PROT Name=\"PROT\">TCP" + QByteArray("<a>").repeated(profundidad) +
                                QByteArray("</a>").repeated(profundidad) +
                                "</PROT><SERV Name=\"SERV\">srv<br/>1</SERV><SEEK><b/></SEEK></INIC>"
                                "<ALIA_Prod><USUA Name=\"USUA\">pepe</USUA></ALIA_Prod></Arvelo>";
    EscribirArchivo(ruta, profundo);
    {
        TKXmlIniFile ajustes(ruta);
        EXPECT_EQ(ajustes.ReadString(QStringLiteral("INIC"), QStringLiteral("PROT"), QStringLiteral("DCOM")),
                  QStringLiteral("TCP"));
        // The text on both sides of the inner element is joined: "srv" and "1" give "srv1". What
        // an inner element itself holds is not part of the value.
        EXPECT_EQ(ajustes.ReadString(QStringLiteral("INIC"), QStringLiteral("SERV"), QString()), QStringLiteral("srv1"));
        EXPECT_EQ(ajustes.ReadString(QStringLiteral("ALIA_Prod"), QStringLiteral("USUA"), QString()),
                  QStringLiteral("pepe"));
        ajustes.UpdateFile();
    }
    const QStringList archivos = Archivos(carpeta);
    ASSERT_EQ(archivos.size(), 2) << archivos.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(archivos[1].endsWith(QStringLiteral(".ilegible"))) << archivos[1].toStdString();
    EXPECT_EQ(LeerArchivo(carpeta.filePath(archivos[1])), profundo);
    // The inner elements are gone, from the keys and from SEEK alike. SEEK has no Name and so is
    // no key, but the element itself is kept, now empty.
    EXPECT_EQ(LeerArchivo(ruta), QByteArray("<Arvelo>\n  <INIC>\n    <PROT Name=\"PROT\">TCP</PROT>\n"
                                            "    <SERV Name=\"SERV\">srv1</SERV>\n    <SEEK />\n  </INIC>\n"
                                            "  <ALIA_Prod>\n    <USUA Name=\"USUA\">pepe</USUA>\n  </ALIA_Prod>\n"
                                            "</Arvelo>\n"));
    EXPECT_EQ(TKXmlIniFile(ruta).ReadString(QStringLiteral("INIC"), QStringLiteral("SERV"), QString()),
              QStringLiteral("srv1"));
}

// XML that a lenient load takes but no strict reader does is set aside as well: the save writes an
// XML document again.
struct RCasoMalFormado
{
    // Also used as the last part of the test's name, where GoogleTest takes only letters, digits
    // and underscores and needs each name to differ from the others.
    const char *Nombre;
    const char *Texto;
};

// GoogleTest finds this overload through the type's namespace, so it must stay in the same one as
// the struct. Without it a failure would print the parameter's raw bytes instead of the case name.
void PrintTo(const RCasoMalFormado &caso, std::ostream *salida) { *salida << caso.Nombre; }

// TEST_P needs a fixture that also offers GetParam(). The second base adds it while the folder and
// path still come from the common fixture.
class ArchivoMalFormado : public ArchivoIniXml, public ::testing::WithParamInterface<RCasoMalFormado>
{
};

TEST_P(ArchivoMalFormado, SeApartaComoIlegibleYElGuardadoEsXml)
{
    const QByteArray texto = GetParam().Texto;
    // Guards the case itself: if the strict reader took this text, the test would prove nothing
    // about malformed files.
    ASSERT_NE(ErrorXml(texto), QString()) << "a strict reader refuses it";
    EscribirArchivo(ruta, texto);
    {
        TKXmlIniFile ajustes(ruta);
        // Four of the five cases do contain a PROT key with TCP, yet the default is returned: a
        // refused file is dropped whole, not used up to the point where it goes wrong.
        EXPECT_EQ(ajustes.ReadString(QStringLiteral("INIC"), QStringLiteral("PROT"), QStringLiteral("DCOM")),
                  QStringLiteral("DCOM"));
        ajustes.WriteString(QStringLiteral("INIC"), QStringLiteral("SERV"), QStringLiteral("srv"));
        ajustes.UpdateFile();
    }
    const QStringList archivos = Archivos(carpeta);
    ASSERT_EQ(archivos.size(), 2) << archivos.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(archivos[1].endsWith(QStringLiteral(".ilegible"))) << archivos[1].toStdString();
    EXPECT_EQ(LeerArchivo(carpeta.filePath(archivos[1])), texto);
    const QByteArray guardado = LeerArchivo(ruta);
    EXPECT_EQ(ErrorXml(guardado).toStdString(), "") << guardado.toStdString();
    EXPECT_EQ(TKXmlIniFile(ruta).ReadString(QStringLiteral("INIC"), QStringLiteral("SERV"), QString()),
              QStringLiteral("srv"));
}

// The first three cases have something after the root that a well-formed document can't have
// there. In the fourth, with no declaration, the text counts as UTF-8, where the byte F3 followed
// by "n" is invalid; the fifth names an encoding that nobody knows.
INSTANTIATE_TEST_SUITE_P(
    Casos, ArchivoMalFormado,
    ::testing::Values(
        RCasoMalFormado{"OtraRaiz", "<Arvelo><INIC><PROT Name=\"PROT\">TCP</PROT></INIC></Arvelo><Otro/>"},
        RCasoMalFormado{"RaizRepetida", "<Arvelo><INIC><PROT Name=\"PROT\">TCP</PROT></INIC></Arvelo><Arvelo/>"},
        RCasoMalFormado{"CDataFuera", "<Arvelo><INIC><PROT Name=\"PROT\">TCP</PROT></INIC></Arvelo><![CDATA[x]]>"},
        RCasoMalFormado{"AnsiSinDeclaracion", "<Arvelo><INIC><QMOD Name=\"QMOD\">Programaci\xf3n</QMOD></INIC></Arvelo>"},
        RCasoMalFormado{"CodificacionDesconocida", "<?xml version=\"1.0\" encoding=\"x-desconocida\"?>\n"
                                                   "<Arvelo><INIC><PROT Name=\"PROT\">TCP\xf3</PROT></INIC></Arvelo>"}),
    [](const auto &caso) { return std::string(caso.param.Nombre); });

// The settings file as written by hand or by other tools, in an encoding its declaration names or
// its first bytes show: read in that encoding, saved in UTF-8.
struct RCasoCodificado
{
    const char *Nombre;
    // The file exactly as it lies on disk, with its byte-order mark if it has one; Valor is the
    // text that those bytes must decode to.
    QByteArray Bytes;
    QString Valor;
};

void PrintTo(const RCasoCodificado &caso, std::ostream *salida) { *salida << caso.Nombre; }

QString Ajustes(const QString &valor)
{
    return QStringLiteral("<Arvelo><INIC><QMOD Name=\"QMOD\">%1</QMOD></INIC></Arvelo>").arg(valor);
}

// Joins raw bytes, without going through QString, because a conversion would turn a lone F3 into
// something other than the byte under test.
QByteArray AjustesAnsi(const char *declaracion, const char *valor)
{
    return QByteArray(declaracion) + "<Arvelo><INIC><QMOD Name=\"QMOD\">" + valor + "</QMOD></INIC></Arvelo>";
}

class ArchivoCodificado : public ArchivoIniXml, public ::testing::WithParamInterface<RCasoCodificado>
{
};

// Loads, adds a key and saves, then compares the whole file. The result has neither declaration
// nor byte-order mark, which for XML means UTF-8, so the encoding the file came in leaves no
// trace.
TEST_P(ArchivoCodificado, SeLeeEnSuCodificacionYSeGuardaEnUtf8)
{
    EscribirArchivo(ruta, GetParam().Bytes);
    {
        TKXmlIniFile ajustes(ruta);
        EXPECT_EQ(ajustes.ReadString(QStringLiteral("INIC"), QStringLiteral("QMOD"), QString()), GetParam().Valor);
        ajustes.WriteString(QStringLiteral("INIC"), QStringLiteral("PROT"), QStringLiteral("TCP"));
        ajustes.UpdateFile();
    }
    EXPECT_EQ(Archivos(carpeta), QStringList{QStringLiteral("Arvelo.xml")}) << "nothing is set aside";
    EXPECT_EQ(LeerArchivo(ruta), "<Arvelo>\n  <INIC>\n    <QMOD Name=\"QMOD\">" + GetParam().Valor.toUtf8() +
                                     "</QMOD>\n    <PROT Name=\"PROT\">TCP</PROT>\n  </INIC>\n</Arvelo>\n");
    EXPECT_EQ(TKXmlIniFile(ruta).ReadString(QStringLiteral("INIC"), QStringLiteral("QMOD"), QString()), GetParam().Valor);
}

// The bytes decide before the declaration does. Under windows-1252, F3 is "ó" and 80 is "€"; but
// C3 B3 under that same declaration is valid UTF-8 and reads as a single "ó", not as two
// characters.
INSTANTIATE_TEST_SUITE_P(
    Casos, ArchivoCodificado,
    ::testing::Values(
        RCasoCodificado{"Windows1252", AjustesAnsi("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n", "Programaci\xf3n \x80"),
                        QStringLiteral(u"Programación €")},
        RCasoCodificado{"Latin1", AjustesAnsi("<?xml version='1.0' encoding='ISO-8859-1'?>", "Programaci\xf3n"),
                        QStringLiteral(u"Programación")},
        RCasoCodificado{"Utf16ConBom", CodificarTexto(Ajustes(QStringLiteral(u"Programación €")), TCodificacion::Utf16LE),
                        QStringLiteral(u"Programación €")},
        RCasoCodificado{"Utf8ConBom", CodificarTexto(Ajustes(QStringLiteral(u"Programación €")), TCodificacion::Utf8ConBom),
                        QStringLiteral(u"Programación €")},
        RCasoCodificado{"Utf8", Ajustes(QStringLiteral(u"Programación €")).toUtf8(), QStringLiteral(u"Programación €")},
        // UTF-8 under another declaration, as some tools write it, reads as it always did.
        RCasoCodificado{"Utf8DeclaradoUtf16", AjustesAnsi("<?xml version=\"1.0\" encoding=\"utf-16\"?>", "Programaci\xc3\xb3n \xe2\x82\xac"),
                        QStringLiteral(u"Programación €")},
        RCasoCodificado{"Utf8DeclaradoWindows1252", AjustesAnsi("<?xml version=\"1.0\" encoding=\"windows-1252\"?>", "Programaci\xc3\xb3n"),
                        QStringLiteral(u"Programación")}),
    [](const auto &caso) { return std::string(caso.param.Nombre); });

// A file's text as the load keeps it, and what a write over it saves: the same as for a file the
// launcher wrote itself.
TEST_F(ArchivoIniXml, EscribirSobreElTextoLeidoGuardaComoSiempre)
{
    const struct
    {
        const char *Caso;
        QByteArray Antes;
        // Taken as UTF-8. The empty string is a real write: the key must stay, with empty text,
        // instead of being removed.
        const char *Valor; // written to INIC/PROT
        QByteArray Despues;
    } casos[] = {
        {"una sección solo de blancos", "<Arvelo>\n  <INIC>   </INIC>\n</Arvelo>\n", "TCP",
         "<Arvelo>\n  <INIC>\n    <PROT Name=\"PROT\">TCP</PROT>\n  </INIC>\n</Arvelo>\n"},
        {"una raíz solo de blancos", "<Arvelo>  </Arvelo>", "TCP",
         "<Arvelo>\n  <INIC>\n    <PROT Name=\"PROT\">TCP</PROT>\n  </INIC>\n</Arvelo>\n"},
        {"un texto vacío sobre otro", "<Arvelo><INIC><PROT Name=\"PROT\">TCP</PROT></INIC></Arvelo>", "",
         "<Arvelo>\n  <INIC>\n    <PROT Name=\"PROT\"></PROT>\n  </INIC>\n</Arvelo>\n"},
        {"un texto partido por CDATA", "<Arvelo><INIC><PROT Name=\"PROT\">T<![CDATA[C]]>P</PROT></INIC></Arvelo>", "DCOM",
         "<Arvelo>\n  <INIC>\n    <PROT Name=\"PROT\">DCOM</PROT>\n  </INIC>\n</Arvelo>\n"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Caso);
        EscribirArchivo(ruta, caso.Antes);
        {
            TKXmlIniFile ajustes(ruta);
            // There is no UpdateFile here: the end of the block saves, and the comparison below
            // reads the result. Where CDATA splits the old text, the write has to replace all the
            // pieces, or "C" and "P" would stay behind the new value.
            ajustes.WriteString(QStringLiteral("INIC"), QStringLiteral("PROT"), QString::fromUtf8(caso.Valor));
        }
        EXPECT_EQ(LeerArchivo(ruta), caso.Despues);
    }
    EscribirArchivo(ruta, "<Arvelo><INIC><PROT Name=\"PROT\">T<![CDATA[C]]>P</PROT></INIC></Arvelo>");
    EXPECT_EQ(TKXmlIniFile(ruta).ReadString(QStringLiteral("INIC"), QStringLiteral("PROT"), QString()), QStringLiteral("TCP"));
}

TEST_F(ArchivoIniXml, GuardarReemplazaElArchivoEnteroLegibleSoloPorSuDueno)
{
    EscribirArchivo(ruta, "<Arvelo><INIC><PASS Name=\"PASS\">vieja</PASS></INIC></Arvelo>");
    // Opens the file to group and others on purpose, so the check below shows that a save doesn't
    // carry over the permissions of the file it replaces.
    QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    TKXmlIniFile ajustes(ruta);
    ajustes.WriteString(QStringLiteral("INIC"), QStringLiteral("PASS"), QStringLiteral("nueva"));
    ajustes.UpdateFile();

    EXPECT_EQ(QFile::permissions(ruta), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(Archivos(carpeta), QStringList{QStringLiteral("Arvelo.xml")}) << "no temporary file is left";
}

// What a value holds comes back as it was once saved and loaded again, and the file stays XML for
// any reader: a U+FEFF at the start is text, not a byte-order mark; U+FFFE and U+FFFF, which XML
// cannot carry, go as the control codes do.
TEST_F(ArchivoIniXml, LosCaracteresRarosVuelvenIgualYElArchivoSigueSiendoXml)
{
    // U+FEFF is kept wherever it is text, even as the whole value. U+FFFE and U+FFFF are left out
    // and their neighbours close up, so five characters come back as "abc".
    const struct
    {
        QString Escrito;
        QString Leido;
    } casos[] = {
        {QStringLiteral("\uFEFFcon marca"), QStringLiteral("\uFEFFcon marca")},
        {QStringLiteral("a\uFFFEb\uFFFFc"), QStringLiteral("abc")},
        {QStringLiteral("\uFEFF"), QStringLiteral("\uFEFF")},
    };
    for (const auto &caso : casos) {
        // Each case starts without a file, so the key read back can't be one saved by the case
        // before.
        QFile::remove(ruta);
        {
            TKXmlIniFile ajustes(ruta);
            ajustes.WriteString(QStringLiteral("S"), QStringLiteral("\uFEFFclave"), caso.Escrito);
        }
        TKXmlIniFile recargado(ruta);
        // The default is "?" so that a lost key can be told from a value that came back empty. The
        // key name starts with U+FEFF as well, which tests the attribute in the same way as the
        // text.
        EXPECT_EQ(recargado.ReadString(QStringLiteral("S"), QStringLiteral("\uFEFFclave"), QStringLiteral("?")), caso.Leido);
        QStringList claves;
        recargado.ReadSection(QStringLiteral("S"), claves);
        EXPECT_EQ(claves, QStringList{QStringLiteral("\uFEFFclave")});
        QXmlStreamReader lector(LeerArchivo(ruta));
        while (!lector.atEnd())
            lector.readNext();
        EXPECT_FALSE(lector.hasError()) << lector.errorString().toStdString();
    }
}

TEST_F(ArchivoIniXml, GuardarQuitaLosTemporalesAbandonadosDeEsteArchivo)
{
    // segundos is the age given to the file, as an offset from now, and queda says whether it must
    // outlive the save. Being old isn't enough, nor is a suffix of six letters: "backup", "BACKUP"
    // and "Backup" stay at an hour old, as do suffixes with digits, with seven letters or after
    // another file's name. "ZxKLYw" has just been written and may belong to a save still under
    // way.
    const struct
    {
        const char *nombre;
        int segundos;
        bool queda;
    } casos[] = {{"Arvelo.xml.AbxyCd", -120, false},   {"Arvelo.xml.qWZkPw", -3600, false},
                 {"Arvelo.xml.ZxKLYw", 0, true},       {"Arvelo.xml.AbxyCde", -3600, true},
                 {"Otro.xml.AbxyCd", -3600, true},     {"Arvelo.xml.backup", -3600, true},
                 {"Arvelo.xml.BACKUP", -3600, true},   {"Arvelo.xml.Backup", -3600, true},
                 {"Arvelo.xml.202401", -3600, true},   {"Arvelo.xml.copia2", -3600, true},
                 {"Arvelo.xml.Ab12Cd", -3600, true}};
    for (const auto &caso : casos) {
        const QString temporal = carpeta.filePath(QString::fromLatin1(caso.nombre));
        EscribirArchivo(temporal, "<Arvelo><INIC>");
        QFile archivo(temporal);
        ASSERT_TRUE(archivo.open(QIODevice::ReadWrite));
        // The time is set after the contents are written, since a later write would bring it back
        // to now. Qt needs the file open to set it.
        archivo.setFileTime(QDateTime::currentDateTime().addSecs(caso.segundos), QFileDevice::FileModificationTime);
    }
    TKXmlIniFile(ruta).UpdateFile();

    for (const auto &caso : casos)
        EXPECT_EQ(QFile::exists(carpeta.filePath(QString::fromLatin1(caso.nombre))), caso.queda) << caso.nombre;
    EXPECT_TRUE(QFile::exists(ruta));
}

TEST_F(ArchivoIniXml, UnGuardadoDeLosMismosBytesNoReescribeElArchivo)
{
    const QDateTime antigua = QDateTime::currentDateTime().addDays(-2);
    // Puts the file's time two days back, so a rewrite shows as a newer time without waiting for
    // the clock. A failed ASSERT inside leaves only the lambda, not the test.
    const auto envejecer = [&] {
        QFile archivo(ruta);
        ASSERT_TRUE(archivo.open(QIODevice::ReadWrite));
        archivo.setFileTime(antigua, QFileDevice::FileModificationTime);
    };
    {
        TKXmlIniFile ajustes(ruta);
        ajustes.WriteString(QStringLiteral("INIC"), QStringLiteral("PROT"), QStringLiteral("TCP"));
        ajustes.UpdateFile();
    }
    const QByteArray guardado = LeerArchivo(ruta);
    envejecer();

    TKXmlIniFile ajustes(ruta);
    ajustes.WriteString(QStringLiteral("INIC"), QStringLiteral("PROT"), QStringLiteral("TCP"));
    ajustes.UpdateFile();
    EXPECT_EQ(QFileInfo(ruta).lastModified(), antigua) << "the same bytes are not written again";

    // The contents still match, so only the wider permissions can cause this save to write.
    // Skipping on equal bytes alone would leave passwords readable by others.
    QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    ajustes.UpdateFile();
    EXPECT_EQ(QFile::permissions(ruta), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser)
        << "a file that others can read is written again, for its owner only";
    EXPECT_EQ(LeerArchivo(ruta), guardado);

    // The save above renewed the time, so the file is aged again; otherwise the inequality below
    // would hold even if the changed value were never written.
    envejecer();
    ajustes.WriteString(QStringLiteral("INIC"), QStringLiteral("PROT"), QStringLiteral("DCOM"));
    ajustes.UpdateFile();
    EXPECT_NE(QFileInfo(ruta).lastModified(), antigua);
    EXPECT_EQ(TKXmlIniFile(ruta).ReadString(QStringLiteral("INIC"), QStringLiteral("PROT"), QString()), QStringLiteral("DCOM"));
}

// A section that ends the file as erasing and writing its keys would leave it may be left alone;
// any difference a rewrite would mend says no.
TEST_F(ArchivoIniXml, UnaSeccionFinalSoloEsIgualSiReescribirlaLaDejariaIgual)
{
    // The keys the section should hold, in order. The element names in the cases follow from them:
    // "0" gives _x0030_ and "2" gives _x0032_.
    const QList<std::pair<QString, QString>> claves = {{"0", "A.qmod"}, {"2", "B & C.qmod"}};
    // Only the first case matches. Some of the others read back the very same values, such as the
    // key under an element "K", the extra attribute or "A." and "qmod" split by CDATA. They still
    // say no, because a rewrite would leave different bytes.
    const struct
    {
        const char *caso;
        const char *secciones;
        bool igual;
    } casos[] = {
        {"as written", R"(<M><_x0030_ Name="0">A.qmod</_x0030_><_x0032_ Name="2">B &amp; C.qmod</_x0032_></M>)", true},
        {"not the last", R"(<M><_x0030_ Name="0">A.qmod</_x0030_><_x0032_ Name="2">B &amp; C.qmod</_x0032_></M><I/>)",
         false},
        {"another value", R"(<M><_x0030_ Name="0">A.qmod</_x0030_><_x0032_ Name="2">B.qmod</_x0032_></M>)", false},
        {"a key less", R"(<M><_x0030_ Name="0">A.qmod</_x0030_></M>)", false},
        {"a key more",
         R"(<M><_x0030_ Name="0">A.qmod</_x0030_><_x0032_ Name="2">B &amp; C.qmod</_x0032_><_x0033_ Name="3">D</_x0033_></M>)",
         false},
        {"keys in another order", R"(<M><_x0032_ Name="2">B &amp; C.qmod</_x0032_><_x0030_ Name="0">A.qmod</_x0030_></M>)",
         false},
        {"an element named by hand", R"(<M><K Name="0">A.qmod</K><_x0032_ Name="2">B &amp; C.qmod</_x0032_></M>)", false},
        {"an attribute more",
         R"(<M><_x0030_ Name="0" T="x">A.qmod</_x0030_><_x0032_ Name="2">B &amp; C.qmod</_x0032_></M>)", false},
        {"text split by CDATA",
         R"(<M><_x0030_ Name="0">A.<![CDATA[qmod]]></_x0030_><_x0032_ Name="2">B &amp; C.qmod</_x0032_></M>)", false},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        EscribirArchivo(ruta, QByteArray("<Arvelo><I><P Name=\"P\">x</P></I>") + caso.secciones + "</Arvelo>");
        // The temporary object saves when it is destroyed and may lay the file out anew, so each
        // case writes its own text first.
        EXPECT_EQ(TKXmlIniFile(ruta).EsSeccionFinal(QStringLiteral("M"), claves), caso.igual);
    }
    EscribirArchivo(ruta, "<Arvelo><I><P Name=\"P\">x</P></I></Arvelo>");
    EXPECT_FALSE(TKXmlIniFile(ruta).EsSeccionFinal(QStringLiteral("M"), claves)) << "a missing section";
}

TEST_F(ArchivoIniXml, UnGuardadoImposibleFallaNombrandoElArchivo)
{
    // The parent folders don't exist and the save doesn't create them. The path in the message is
    // what lets the user find the wrong setting, so its presence is checked and not the exact
    // words.
    const QString sinCarpeta = carpeta.filePath(QStringLiteral("no/existe/Arvelo.xml"));
    TKXmlIniFile ajustes(sinCarpeta);
    ajustes.WriteString(QStringLiteral("INIC"), QStringLiteral("PROT"), QStringLiteral("TCP"));
    try {
        ajustes.UpdateFile();
        FAIL() << "the save should fail";
    } catch (const EArvelo &error) {
        EXPECT_TRUE(error.Mensaje().contains(sinCarpeta)) << error.what();
    }
    EXPECT_FALSE(QFile::exists(sinCarpeta));
}

TEST_F(ArchivoIniXml, UnaCarpetaDeSoloLecturaFallaAlGuardar)
{
    // The execute bit stays, so that names inside the folder can still be looked up; only creating
    // and replacing files in it is barred.
    QFile::setPermissions(carpeta.path(), QFile::ReadOwner | QFile::ExeOwner);
    // Root may write whatever the mode says, and then the save would succeed. The probe tries it
    // directly instead of asking for the user's identity.
    if (QFile sonda(carpeta.filePath(QStringLiteral("sonda"))); sonda.open(QIODevice::WriteOnly))
        GTEST_SKIP() << "this user writes into read-only folders";
    TKXmlIniFile ajustes(ruta);
    EXPECT_THROW(ajustes.UpdateFile(), EArvelo);
    // Given back before the fixture goes: without the write permission the temporary folder could
    // not delete what it holds.
    QFile::setPermissions(carpeta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A save larger than the room left stops in the middle of a write, which reports no error of its
// own: the message gives the system's reason, as a save on a disk that is full from the start.
TEST(GuardadoSinEspacio, UnGuardadoQueNoCabeDaLaRazonDelSistema)
{
    TDiscoPequeno disco;
    if (const std::optional<std::string> motivo = disco.Montar())
        GTEST_SKIP() << *motivo;
    const QString enDisco = disco.Ruta() + QStringLiteral("/Arvelo.xml");
    const QByteArray anterior = "<Arvelo><INIC><PROT Name=\"PROT\">TCP</PROT></INIC></Arvelo>";
    EscribirArchivo(enDisco, anterior);
    // Builds a new object for each call, so the keys of one attempt don't add to the next. It
    // returns the message of the failed save, or an empty text if the save went through.
    const auto mensajeAlGuardar = [&](int claves) {
        TKXmlIniFile ajustes(enDisco);
        for (int i = 0; i < claves; ++i)
            ajustes.WriteString(QStringLiteral("MRUQMOD"), QString::number(i), QString(100, QLatin1Char('q')));
        try {
            ajustes.UpdateFile();
        } catch (const EArvelo &error) {
            return error.Mensaje();
        }
        return QString();
    };

    // 4000 values of 100 characters come to 400,000 bytes before any markup, more than the disk
    // can take, so the space runs out during the write. The second attempt has a single key but
    // starts with the disk already full. Both must give the same message.
    const QString queNoCabe = mensajeAlGuardar(4000);
    EXPECT_EQ(LeerArchivo(enDisco), anterior) << "the old file is whole";
    disco.Llenar();
    const QString sinEspacio = mensajeAlGuardar(1);

    EXPECT_EQ(queNoCabe.toStdString(), sinEspacio.toStdString());
    EXPECT_TRUE(sinEspacio.startsWith(QStringLiteral("No se puede crear el archivo \"%1\". ").arg(enDisco)))
        << sinEspacio.toStdString();
    EXPECT_EQ(LeerArchivo(enDisco), anterior);
}

// A file set aside at the first save stays at its path until the new one replaces it: a save that
// does not fit leaves it there, the settings of a file with elements inside its keys among it.
TEST(GuardadoSinEspacio, UnArchivoApartadoSigueEnSuSitioSiElGuardadoNoCabe)
{
    // The first text is well-formed with an element inside a key, so its settings are loaded; the
    // second is cut off, so nothing is. Both must be set aside, and both must survive a save that
    // fails.
    const struct
    {
        const char *nombre;
        QByteArray texto;
    } casos[] = {{"anidado", "<Arvelo><ALIA_Prod><USUA Name=\"USUA\">pepe<b/></USUA></ALIA_Prod></Arvelo>"},
                 {"ilegible", "<Arvelo><ALIA_Prod><USUA Name=\"USUA\">pepe"}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        TDiscoPequeno disco;
        if (const std::optional<std::string> motivo = disco.Montar())
            GTEST_SKIP() << *motivo;
        const QString enDisco = disco.Ruta() + QStringLiteral("/Arvelo.xml");
        EscribirArchivo(enDisco, caso.texto);
        {
            TKXmlIniFile ajustes(enDisco);
            for (int i = 0; i < 4000; ++i)
                ajustes.WriteString(QStringLiteral("MRUQMOD"), QString::number(i), QString(100, QLatin1Char('q')));
            EXPECT_THROW(ajustes.UpdateFile(), EArvelo);
            EXPECT_EQ(LeerArchivo(enDisco), caso.texto) << "the file is still at its path";
            // Dropping the large section makes the same object's next save small enough. It must
            // still know that the file has to be set aside, although its first attempt failed.
            ajustes.EraseSection(QStringLiteral("MRUQMOD"));
            ajustes.UpdateFile(); // fits: the file is replaced once, and set aside once
        }
        const QStringList archivos = QDir(disco.Ruta()).entryList(QDir::Files, QDir::Name);
        ASSERT_EQ(archivos.size(), 2) << archivos.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(LeerArchivo(disco.Ruta() + QLatin1Char('/') + archivos[1]), caso.texto);
        const QString usuario = TKXmlIniFile(enDisco).ReadString(QStringLiteral("ALIA_Prod"), QStringLiteral("USUA"), QString());
        // Shows which file the save started from: the nested one keeps its user, while the
        // unreadable one gave no settings and so has no such key. Comparing with std::string looks
        // at the characters, not at the pointers.
        EXPECT_EQ(usuario, caso.nombre == std::string("anidado") ? QStringLiteral("pepe") : QString());
    }
}

// The copy of an unreadable file needs room of its own: on a full disk the save says why it failed,
// and the file stays whole at its path.
TEST(GuardadoSinEspacio, UnaCopiaQueNoCabeDaLaRazonDelSistema)
{
    TDiscoPequeno disco;
    if (const std::optional<std::string> motivo = disco.Montar())
        GTEST_SKIP() << *motivo;
    const QString enDisco = disco.Ruta() + QStringLiteral("/Arvelo.xml");
    // The root is left open, which makes the text unreadable, and the 30,000 bytes make its copy
    // need room that the full disk doesn't have.
    const QByteArray ilegible = "<Arvelo><INIC>" + QByteArray(30000, 'x');
    EscribirArchivo(enDisco, ilegible);
    TKXmlIniFile ajustes(enDisco);
    // Filled only after the object is built, so that the load sees an ordinary disk and the copy
    // is the first thing to fail.
    disco.Llenar();
    try {
        ajustes.UpdateFile();
        // Unlike FAIL, this doesn't leave the test, so the check below that the file is whole runs
        // in either case.
        ADD_FAILURE() << "the save cannot fit";
    } catch (const EArvelo &error) {
        // The expected reason comes from the system's own text for ENOSPC, so the test doesn't
        // depend on the language of the machine. The message speaks of setting the file aside and
        // not of creating one, which tells this failure from the one above.
        EXPECT_EQ(error.Mensaje().toStdString(),
                  QStringLiteral("No se puede apartar el archivo de configuración ilegible \"%1\". %2")
                      .arg(enDisco, qt_error_string(ENOSPC))
                      .toStdString());
    }
    EXPECT_EQ(LeerArchivo(enDisco), ilegible);
}

TEST_F(ArchivoIniXml, ConGuardarAlEscribirCadaEscrituraGuarda)
{
    TKXmlIniFile ajustes(ruta);
    EXPECT_FALSE(ajustes.UpdateFileOnWrite());
    ajustes.SetUpdateFileOnWrite(true);
    ajustes.WriteInteger(QStringLiteral("ALIA_X"), QStringLiteral("EMPR"), 9);
    // The first object is still alive and UpdateFile was not called, so the value can only have
    // reached the disk through the write itself.
    EXPECT_EQ(TKXmlIniFile(ruta).ReadInteger(QStringLiteral("ALIA_X"), QStringLiteral("EMPR"), 0), 9);
}

TEST_F(ArchivoIniXml, LoQueNoEsUnArchivoRegularDentroDelLimiteSeLeeComoAusente)
{
    const QByteArray guardado = "<Arvelo><INIC><PROT Name=\"PROT\">TCP</PROT></INIC></Arvelo>";
    const struct
    {
        const char *nombre;
        // Run inside the loop and not when the table is built: all the cases use the same path,
        // which must be cleared before each.
        std::function<void()> crear;
    } casos[] = {
        {"tubería", [&] { CrearFifo(ruta); }},
        {"/dev/zero", [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), ruta)); }},
        {"más grande que el límite", [&] { CrearArchivoDisperso(ruta, guardado, kTamanoMaximoArchivo + 1); }},
        // A save must not size its output from such a file.
        {"más grande que la memoria", [&] { CrearArchivoDisperso(ruta, guardado, qint64{1} << 42); }},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // For the link to /dev/zero this removes the link itself and not its target.
        QFile::remove(ruta);
        caso.crear();
        TKXmlIniFile ajustes(ruta);
        // Both oversized files begin with a valid document that says TCP, so getting the default
        // shows that the limit is applied to the whole size and not to the part that was read.
        EXPECT_EQ(ajustes.ReadString(QStringLiteral("INIC"), QStringLiteral("PROT"), QStringLiteral("DCOM")),
                  QStringLiteral("DCOM"));
        ajustes.WriteString(QStringLiteral("INIC"), QStringLiteral("ALIA"), QStringLiteral("Pruebas"));
        ajustes.UpdateFile();
        // A pipe or a link to a device doesn't count as a file in this listing, so finding the
        // name here also shows that a regular file took its place. Nothing is set aside: such a
        // thing counts as absent, not as unreadable.
        EXPECT_EQ(Archivos(carpeta), QStringList{QStringLiteral("Arvelo.xml")}) << "the save replaces it";
        EXPECT_EQ(TKXmlIniFile(ruta).ReadString(QStringLiteral("INIC"), QStringLiteral("ALIA"), QString()),
                  QStringLiteral("Pruebas"));
    }
    // The save replaced the link, not the device it pointed at (which root could rename over).
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/zero")).isFile());
}
