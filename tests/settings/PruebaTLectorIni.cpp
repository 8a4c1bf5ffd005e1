/*
 * Checks what an INI reader gives back for files written into temporary folders: section names,
 * key names, key presence and text values. Table rows go through ComprobarCasos, which writes each
 * row's bytes, builds a reader from that file and compares its answers, so one row covers both
 * listing and lookup. The other tests call the reader directly, for paths that are not regular
 * files of an accepted size and for one reader object that takes several readings through Releer.
 */
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "comun/Entorno.h"
#include "settings/TLectorIni.h"
#include "settings/TextoArchivo.h"

namespace {
// One file and what reading one key of it gives; a null Valor means the key is absent.
struct RCasoLectura
{
    const char *Nombre;
    QByteArray Contenido;
    // In file order, one entry per header, so a section that appears twice is listed twice: "[ A
    // ]" and "[A]" give {"A", "A"}.
    QStringList Secciones;
    QStringList Claves; // of the section Seccion
    const char *Seccion;
    const char *Clave;
    // An empty string is not null: "k=" is a key that exists and whose text is "".
    const char *Valor;
};

TLectorIni LeerDeArchivo(const QByteArray &contenido)
{
    // The folder is deleted when this function returns, so the reader handed back has to answer
    // from what it has already read, not from the file.
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("Conexiones.ini"));
    EscribirArchivo(ruta, contenido);
    return TLectorIni::DesdeArchivo(ruta);
}

void ComprobarCasos(const std::vector<RCasoLectura> &casos)
{
    // The expectations do not stop the loop, so one run reports the failures of each row; the
    // trace gives the row's name.
    for (const RCasoLectura &caso : casos) {
        SCOPED_TRACE(caso.Nombre);
        const TLectorIni ini = LeerDeArchivo(caso.Contenido);
        const QString seccion = QString::fromUtf8(caso.Seccion);
        const QString clave = QString::fromUtf8(caso.Clave);
        EXPECT_EQ(ini.Secciones(), caso.Secciones);
        EXPECT_EQ(ini.Claves(seccion), caso.Claves);
        EXPECT_EQ(ini.ExisteClave(seccion, clave), caso.Valor != nullptr);
        // The default is a text that no row stores, which keeps an absent key ("<defecto>") apart
        // from a key with an empty value ("").
        EXPECT_EQ(ini.LeerTexto(seccion, clave, QStringLiteral("<defecto>")),
                  caso.Valor ? QString::fromUtf8(caso.Valor) : QStringLiteral("<defecto>"));
    }
}

// A QByteArray built from a plain C string stops at the first NUL, so a literal with a NUL inside
// would lose its tail. The two halves are joined around an explicit zero byte instead.
QByteArray ConNul(const char *antes, const char *despues)
{
    return QByteArray(antes) + '\0' + QByteArray(despues);
}
} // namespace

TEST(LectorIni, ReglasDeLosArchivosDePerfil)
{
    const QStringList ab{"a", "b"};
    // When a section is repeated, keys come from the first one alone: k is "1", and the j of the
    // second is not even listed. In the last row the closing quote lies after the NUL, so the
    // opening one has no partner and stays in the value.
    ComprobarCasos({
        {"blancos dentro de los corchetes", "[ Velkor7 ]\nDriverID=PG\n", {"Velkor7"}, {"DriverID"}, "Velkor7", "DriverID", "PG"},
        {"tabuladores dentro de los corchetes", "[\t Velkor7\t]\nDriverID=PG\n", {"Velkor7"}, {"DriverID"}, "velkor7",
         "driverid", "PG"},
        {"una cabecera con blancos y otra sin ellos son la misma, la primera", "[ A ]\nk=1\n[A]\nk=2\nj=3\n", {"A", "A"},
         {"k"}, "A", "k", "1"},
        {"CR solo", "[S]\ra=1\rb=2\r", {"S"}, ab, "S", "b", "2"},
        {"LF solo", "[S]\na=1\nb=2", {"S"}, ab, "S", "b", "2"},
        {"CR LF", "[S]\r\na=1\r\nb=2\r\n", {"S"}, ab, "S", "b", "2"},
        {"CR CR LF", "[S]\r\r\na=1\r\r\nb=2\r\r\n", {"S"}, ab, "S", "a", "1"},
        {"un CR en medio de una línea con CR LF", "[S]\r\na=1\rb=2\r\n", {"S"}, ab, "S", "a", "1"},
        {"un CR en medio de un nombre de sección", "[S\r]\r\na=1\r\n", {"S"}, {"a"}, "S", "a", "1"},
        {"una línea sin igual no es clave", "[V]\nDriverID=MSSQL\nServer\nDataBase=d\n", {"V"}, {"DriverID", "DataBase"},
         "V", "Server", nullptr},
        {"un valor termina en NUL", ConNul("[S]\nk= ab", "cd \nj=2\n"), {"S"}, {"k", "j"}, "S", "k", "ab"},
        {"las comillas se miran hasta el NUL", ConNul("[S]\nk=\"ab", "\"\n"), {"S"}, {"k"}, "S", "k", "\"ab"},
    });
}

TEST(LectorIni, LoQueYaCoincideSigueIgual)
{
    // The row keeps only a pointer to this text as its Valor, so the string has to outlive the
    // call below.
    const std::string largo(100000, 'x');
    // Blanks outside the quotes go and those inside stay: k = " a " gives " a " with both blanks.
    // The UTF-16 rows state their length, 16, because every character there has a zero byte that
    // would end a C string. In the code page row, F1 80 is not valid UTF-8 and is read as "ñ€".
    ComprobarCasos({
        {"comillas dobles", "[S]\nk = \" a \" \n", {"S"}, {"k"}, "S", "k", " a "},
        {"comillas simples", "[S]\nk='a'\n", {"S"}, {"k"}, "S", "k", "a"},
        {"comillas desparejas", "[S]\nk=\"a'\n", {"S"}, {"k"}, "S", "k", "\"a'"},
        {"un comentario no es clave", "[S]\n;k=v\n  ; j=w\n", {"S"}, {}, "S", "k", nullptr},
        {"claves antes de la primera sección", "k=v\n[S]\n", {"S"}, {}, "S", "k", nullptr},
        {"la primera clave repetida gana", "[S]\nk=1\nK=2\n", {"S"}, {"k", "K"}, "S", "k", "1"},
        {"mayúsculas y minúsculas", "[Sección]\nClave=v\n", {"Sección"}, {"Clave"}, "SECCIÓN", "cLAVE", "v"},
        {"un valor vacío existe", "[S]\nk=\n", {"S"}, {"k"}, "S", "k", ""},
        {"BOM UTF-8", "\xEF\xBB\xBF[S]\nk=\xC3\xB1\n", {"S"}, {"k"}, "S", "k", "ñ"},
        {"BOM UTF-16LE", QByteArray("\xFF\xFE[\0S\0]\0\n\0k\0=\0\xF1\0", 16), {"S"}, {"k"}, "S", "k", "ñ"},
        {"BOM UTF-16BE", QByteArray("\xFE\xFF\0[\0S\0]\0\n\0k\0=\0\xF1", 16), {"S"}, {"k"}, "S", "k", "ñ"},
        {"página de códigos", "[S]\nk=\xF1\x80\n", {"S"}, {"k"}, "S", "k", "ñ€"},
        {"líneas largas", QByteArray("[S]\nk=") + largo.c_str() + "\n", {"S"}, {"k"}, "S", "k", largo.c_str()},
    });
}

TEST(LectorIni, SoloLeeArchivosRegularesDentroDelLimite)
{
    QTemporaryDir carpeta;
    const QByteArray contenido = "[S]\nk=v\n";
    const QString regular = carpeta.filePath(QStringLiteral("regular.ini"));
    EscribirArchivo(regular, contenido);
    const QString fifo = carpeta.filePath(QStringLiteral("fifo.ini"));
    // Opening a pipe for reading normally waits for a writer, and none comes here: a reader that
    // opened it would hang instead of failing.
    CrearFifo(fifo);
    const QString cero = carpeta.filePath(QStringLiteral("cero.ini"));
    // This device never reaches an end, and the link means that the target's type has to be
    // judged, not the link's own.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), cero));
    const QString grande = carpeta.filePath(QStringLiteral("grande.ini"));
    // One byte over the limit, with the same contents as the readable files, so size alone
    // explains the refusal.
    CrearArchivoDisperso(grande, contenido, kTamanoMaximoArchivo + 1);
    const QString justo = carpeta.filePath(QStringLiteral("justo.ini"));
    // The size is written as a number and not taken from the constant, so lowering the limit under
    // 1 MiB makes this row fail.
    CrearArchivoDisperso(justo, contenido, 1024 * 1024);

    const struct
    {
        QString Ruta;
        bool Leido;
    } casos[] = {{regular, true}, {justo, true}, {fifo, false}, {cero, false}, {grande, false}, {carpeta.path(), false}};
    for (const auto &caso : casos) {
        // A path that is refused still gives a usable reader: no sections, and the caller's
        // default for each text.
        const TLectorIni ini = TLectorIni::DesdeArchivo(caso.Ruta);
        EXPECT_EQ(ini.Secciones(), caso.Leido ? QStringList{"S"} : QStringList()) << caso.Ruta.toStdString();
        EXPECT_EQ(ini.LeerTexto(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d")),
                  caso.Leido ? QStringLiteral("v") : QStringLiteral("d"))
            << caso.Ruta.toStdString();
    }
}

// A reader read again holds the new file alone: nothing of the last reading answers, whatever the
// two files' sizes, sections or encodings.
TEST(LectorIni, UnaSegundaLecturaDaSoloElArchivoNuevo)
{
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("Conexiones.ini"));
    // Sections S0 to S199, each with its own number as k; S7 therefore holds "7" here and "siete"
    // in the short file.
    QByteArray muchas;
    for (int i = 0; i < 200; ++i)
        muchas += "[S" + QByteArray::number(i) + "]\nk=" + QByteArray::number(i) + "\n";
    const struct
    {
        const char *Nombre;
        QByteArray Antes, Despues;
    } casos[] = {
        {"otra sección", "[A]\nk=1\n", "[B]\nj=2\n"},
        {"la misma sección con otras claves", "[A]\nk=1\nj=2\n", "[a]\nj=3\n"},
        {"de muchas secciones a una", muchas, "[S7]\nk=siete\n"},
        {"de una a muchas", "[S7]\nk=siete\n", muchas},
        {"de UTF-16 a ANSI", QByteArray("\xFF\xFE[\0S\0]\0\n\0k\0=\0\xF1\0", 16), "[S]\nk=\xF1\x80\n"},
        {"a un archivo vacío", "[A]\nk=1\n", ""},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Nombre);
        TLectorIni lector;
        EscribirArchivo(ruta, caso.Antes);
        ASSERT_TRUE(lector.Releer(ruta));
        EscribirArchivo(ruta, caso.Despues);
        ASSERT_TRUE(lector.Releer(ruta));
        // A fresh reader of the same file is the reference, so a difference can only come from
        // what the first reading left behind.
        const TLectorIni nuevo = TLectorIni::DesdeArchivo(ruta);
        EXPECT_EQ(lector.Secciones(), nuevo.Secciones());
        // Some of these names exist only in the first file of a case. Going from many sections to
        // one, S8 held k=8 and must now give "-"; going from [A] to [a], k must be gone and j must
        // be "3".
        for (const QString seccion : {"A", "B", "S", "S7", "S8"})
            for (const QString clave : {"k", "j"}) {
                EXPECT_EQ(lector.LeerTexto(seccion, clave, QStringLiteral("-")), nuevo.LeerTexto(seccion, clave, QStringLiteral("-")))
                    << seccion.toStdString() << "/" << clave.toStdString();
                EXPECT_EQ(lector.Claves(seccion), nuevo.Claves(seccion));
            }
    }
}

TEST(LectorIni, UnArchivoQueYaNoSePuedeLeerDejaElLectorSinSecciones)
{
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("Conexiones.ini"));
    EscribirArchivo(ruta, "[A]\nk=1\n");
    TLectorIni lector;
    ASSERT_TRUE(lector.Releer(ruta));
    ASSERT_TRUE(QFile::remove(ruta));
    // A failed reading does more than return false: it also drops what the reader held, so the k
    // of the first reading no longer answers.
    EXPECT_FALSE(lector.Releer(ruta));
    EXPECT_EQ(lector.Secciones(), QStringList());
    EXPECT_FALSE(lector.ExisteClave(QStringLiteral("A"), QStringLiteral("k")));
}
