/*
 * Tests the move of an old Arvelo.ini into the XML settings. The import reads the file, turns
 * heads such as [ALIA=x] into [ALIA_x], copies the values that are not blank, saves the settings
 * and then moves the old file to a dated backup. The tests follow that order and break it at
 * different points: odd files, links, encodings, a read-only folder and a full disk.
 * RenombrarSecciones and ReservarAlDuenio, the rewrite and the narrowing of a file's mode, are
 * also tested alone.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

#include "comun/EArvelo.h"
#include "comun/Entorno.h"
#include "comun/ZonaHoraria.h"
#include "platform/Plataforma.h"
#include "settings/ImportarIni.h"
#include "settings/TKXmlIniFile.h"
#include "settings/TextoArchivo.h"

namespace {
class ImportacionIni : public ::testing::Test
{
protected:
    // The one backup the import left, after checking its name.
    QString Respaldo() const
    {
        // The pattern needs a dot after "ini", so it matches neither Arvelo.ini itself nor
        // Arvelo.xml.
        const QStringList respaldos = QDir(carpeta.path()).entryList({QStringLiteral("Arvelo.ini.*")}, QDir::Files);
        if (respaldos.size() != 1) {
            // An ASSERT macro needs a function that returns void, so the failure is recorded by
            // hand and an empty path goes back to the caller.
            ADD_FAILURE() << "backups: " << respaldos.join(QLatin1Char(' ')).toStdString();
            return {};
        }
        const QRegularExpressionMatch partes =
            QRegularExpression(QStringLiteral("^Arvelo\\.ini\\.(\\d{14})\\.bck$")).match(respaldos[0]);
        EXPECT_TRUE(partes.hasMatch()) << respaldos[0].toStdString();
        const QDateTime hora = QDateTime::fromString(partes.captured(1), QStringLiteral("yyyyMMddHHmmss"));
        // A minute leaves room for a slow run, while a name in UTC would be 5 h 45 min, or 20700
        // seconds, away from Kathmandu's time.
        EXPECT_LE(std::abs(hora.secsTo(QDateTime::currentDateTime())), 60) << respaldos[0].toStdString();
        return carpeta.filePath(respaldos[0]);
    }

    // The backup's name tells the desk's time, which a zone away from UTC tells from UTC's.
    const TZonaHoraria zona{"Asia/Kathmandu"};
    // Declared before the paths and the settings object, since they are built from it. Members are
    // destroyed in reverse, so the settings, which may save on release, go while the folder still
    // exists.
    QTemporaryDir carpeta;
    const QString ini = carpeta.filePath(QStringLiteral("Arvelo.ini"));
    const QString xml = carpeta.filePath(QStringLiteral("Arvelo.xml"));
    TKXmlIniFile ajustes{xml};
};
} // namespace

TEST_F(ImportacionIni, RenombraLasCabecerasAntiguasYCopiaLosValores)
{
    // One sample joins several rules: blanks around a name and its value, quotes around a value,
    // both kinds of old head, and a head-like text inside a value.
    EscribirArchivo(ini, "[INIC]\nQMOD = vta001.qmod \nPROT=\"TCP\"\n"
                         "[ALIA=Prueba]\nUSUA=juan\nCIFR=1\n"
                         "[qmod=ABCDEFGH]\nPADI=-x [QMOD=y]\n");

    EXPECT_TRUE(ImportarArchivoIni(ini, ajustes));

    EXPECT_EQ(ajustes.ReadString(QStringLiteral("INIC"), QStringLiteral("QMOD"), QString()), QStringLiteral("vta001.qmod"));
    EXPECT_EQ(ajustes.ReadString(QStringLiteral("INIC"), QStringLiteral("PROT"), QString()), QStringLiteral("TCP"));
    EXPECT_EQ(ajustes.ReadString(QStringLiteral("ALIA_Prueba"), QStringLiteral("USUA"), QString()), QStringLiteral("juan"));
    EXPECT_EQ(ajustes.ReadString(QStringLiteral("ALIA_Prueba"), QStringLiteral("CIFR"), QString()), QStringLiteral("1"));
    // The text "1" is copied as it is, yet it does not read as true: ReadBool gives false even
    // with true as its default.
    EXPECT_FALSE(ajustes.ReadBool(QStringLiteral("ALIA_Prueba"), QStringLiteral("CIFR"), true));
    // The renaming works on text, not just on lines that are heads, so "[QMOD=y]" within a value
    // changes as well.
    EXPECT_EQ(ajustes.ReadString(QStringLiteral("QMOD_ABCDEFGH"), QStringLiteral("PADI"), QString()),
              QStringLiteral("-x [QMOD_y]"));
    EXPECT_TRUE(LeerArchivo(xml).contains("<ALIA_Prueba>")) << "what the import gave is saved before the file goes";
    EXPECT_FALSE(QFile::exists(ini));
    EXPECT_EQ(QFile::permissions(Respaldo()), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser)
        << "the backup may hold passwords";
    // The backup is the rewritten file: new heads and CRLF ends, but with the quotes and the
    // trailing blank that the imported values lost.
    EXPECT_EQ(LeerArchivo(Respaldo()).toStdString(), "[INIC]\r\nQMOD = vta001.qmod \r\nPROT=\"TCP\"\r\n"
                                                     "[ALIA_Prueba]\r\nUSUA=juan\r\nCIFR=1\r\n"
                                                     "[QMOD_ABCDEFGH]\r\nPADI=-x [QMOD_y]\r\n");

    // A further save must keep the imported sections, not write an older state over them.
    ajustes.UpdateFile();
    const QByteArray guardado = LeerArchivo(xml);
    EXPECT_TRUE(guardado.contains("<ALIA_Prueba>") && guardado.contains("<QMOD_ABCDEFGH>")) << guardado.toStdString();
}

TEST_F(ImportacionIni, LaOpcionDeVentanaPropiaSeImportaComoBooleano)
{
    // What reads as the number zero, decimal or hexadecimal, gives False. Everything else in the
    // table gives True, including an empty value and a text that is no number, so this key is not
    // dropped when blank as others are.
    const struct
    {
        const char *valor;
        const char *esperado;
    } casos[] = {{"", "True"}, {"0", "False"}, {"7", "True"}, {"0x10", "True"}, {"0x0", "False"}, {"sí", "True"}};
    for (const auto &caso : casos) {
        // The head has blanks inside and outside its brackets and is in lower case, and must still
        // be recognised as the section that holds this option.
        EscribirArchivo(ini, QByteArray(" [ inic ]\nsapp=") + caso.valor + "\n");
        EXPECT_TRUE(ImportarArchivoIni(ini, ajustes)) << caso.valor;
        EXPECT_EQ(ajustes.ReadString(QStringLiteral("inic"), QStringLiteral("sapp"), QString()),
                  QString::fromLatin1(caso.esperado))
            << caso.valor;
        // Respaldo accepts exactly one backup, so each round removes its own before the next
        // import makes another.
        QFile::remove(Respaldo());
    }
}

// Each key gets what a look-up of its name gives: the first key and the first section of a name,
// letter case ignored, win; the XML keeps names as they are spelled.
TEST_F(ImportacionIni, CadaClaveLlevaElValorDeLaPrimeraDeSuNombre)
{
    // Looking up "K" finds the first "k", so both spellings carry 1, and neither 2 nor 3 is ever
    // read. The blank x is left out. The section "s" resolves to "S", so it receives k and K, and
    // its own j=4 is lost.
    EscribirArchivo(ini, "[S]\nk=1\nK=2\nx=\nk=3\n[s]\nj=4\n");

    EXPECT_TRUE(ImportarArchivoIni(ini, ajustes));

    for (const char *seccion : {"S", "s"}) {
        QStringList claves;
        ajustes.ReadSection(QString::fromLatin1(seccion), claves);
        EXPECT_EQ(claves, (QStringList{"k", "K"})) << seccion;
        for (const QString &clave : claves)
            EXPECT_EQ(ajustes.ReadString(QString::fromLatin1(seccion), clave, QString()), QStringLiteral("1")) << seccion;
    }
}

TEST_F(ImportacionIni, UnArchivoDeValoresEnBlancoSeRespaldaSinImportarNada)
{
    // Covers the ways to hold no value: a key before the first head, nothing or blanks after the
    // sign, no sign at all, and quotes around nothing or around a blank.
    EscribirArchivo(ini, "QMOD=antes de toda seccion\n[INIC]\nQMOD=   \nALIA=\nSERV\n[ALIA_X]\nUSUA=\"\"\nPASS=' '\n");

    // The result tells whether values were imported, not whether the file was dealt with: it is
    // false here although the file is moved to its backup.
    EXPECT_FALSE(ImportarArchivoIni(ini, ajustes));

    EXPECT_FALSE(ajustes.SectionExists(QStringLiteral("INIC")));
    EXPECT_FALSE(ajustes.SectionExists(QStringLiteral("ALIA_X")));
    EXPECT_FALSE(QFile::exists(ini));
    EXPECT_FALSE(Respaldo().isEmpty());
}

TEST_F(ImportacionIni, SinArchivoNoHaceNada)
{
    EXPECT_FALSE(ImportarArchivoIni(ini, ajustes));
    // The empty folder also shows that the settings object wrote no XML of its own.
    EXPECT_TRUE(QDir(carpeta.path()).isEmpty());
}

TEST_F(ImportacionIni, LoQueNoEsArchivoRegularDentroDelLimiteNoCuentaComoArchivo)
{
    // These are valid values, so in the oversized case nothing but the size, one byte above the
    // limit, can keep them from being imported.
    const QByteArray valores = "[INIC]\nQMOD=XGNPRUEBA\n";
    // A plain read would wait for a writer on the pipe and would find no end in /dev/zero, so the
    // import has to judge the kind of file before it reads.
    const struct
    {
        const char *nombre;
        std::function<void()> crear;
    } casos[] = {
        {"tubería", [&] { CrearFifo(ini); }},
        {"enlace a /dev/zero", [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), ini)); }},
        {"más grande que el límite", [&] { CrearArchivoDisperso(ini, valores, kTamanoMaximoArchivo + 1); }},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QFile::remove(ini);
        caso.crear();
        EXPECT_FALSE(ImportarArchivoIni(ini, ajustes));
        EXPECT_FALSE(ajustes.SectionExists(QStringLiteral("INIC")));
        // QDir::System is needed for the listing to include pipes and devices. A single entry also
        // means that no backup and no XML were made.
        EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files | QDir::System), QStringList{QStringLiteral("Arvelo.ini")})
            << "it stays where it is";
    }
}

namespace {
// A file of old heads that a link names, outside the folder of the settings: its text and mode
// must stay as they are, whoever made the link.
struct RArchivoEnlazado
{
    // Texto and Permisos have their initial values before this body runs, so it can use them
    // although they are declared below. The subfolder must exist before the file is written.
    explicit RArchivoEnlazado(const QTemporaryDir &carpeta) : Ruta(carpeta.filePath(QStringLiteral("otro/enlazado.ini")))
    {
        QDir(carpeta.path()).mkdir(QStringLiteral("otro"));
        EscribirArchivo(Ruta, Texto);
        EXPECT_TRUE(QFile::setPermissions(Ruta, Permisos));
    }
    void ExigirIntacto() const
    {
        EXPECT_EQ(LeerArchivo(Ruta), Texto);
        // Qt adds the flags of the current user to what it reports. They are masked out because
        // Permisos names only owner, group and others.
        EXPECT_EQ(QFile::permissions(Ruta) & ~(QFile::ReadUser | QFile::WriteUser), Permisos);
    }

    const QString Ruta;
    const QByteArray Texto = "[ALIA=Prueba]\nUSUA=enlazado\n";
    const QFile::Permissions Permisos = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
};
} // namespace

TEST_F(ImportacionIni, ElEnlaceDelUsuarioCuentaPorSuDestino)
{
    const RArchivoEnlazado enlazado(carpeta);
    ASSERT_TRUE(QFile::link(enlazado.Ruta, ini));

    EXPECT_TRUE(ImportarArchivoIni(ini, ajustes));

    EXPECT_EQ(ajustes.ReadString(QStringLiteral("ALIA_Prueba"), QStringLiteral("USUA"), QString()), QStringLiteral("enlazado"));
    // QFileInfo::exists follows links, and the target is still there, so false means that the link
    // itself is gone.
    EXPECT_FALSE(QFileInfo::exists(ini));
    EXPECT_EQ(LeerArchivo(Respaldo()), "[ALIA_Prueba]\r\nUSUA=enlazado\r\n") << "the link was replaced, then moved";
    enlazado.ExigirIntacto();
}

// Runs as root only, who can give a link away: another user's link in a shared folder.
TEST_F(ImportacionIni, ElEnlaceDeOtroUsuarioNoCuentaComoArchivo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a link that another user owns";
    const RArchivoEnlazado enlazado(carpeta);
    ASSERT_TRUE(QFile::link(enlazado.Ruta, ini));
    // lchown changes the owner of the link itself, where chown would follow it and give away the
    // target, leaving the link with root.
    ASSERT_EQ(::lchown(QFile::encodeName(ini).constData(), 65534, 65534), 0);

    EXPECT_FALSE(ImportarArchivoIni(ini, ajustes));

    EXPECT_FALSE(ajustes.SectionExists(QStringLiteral("ALIA_Prueba")));
    EXPECT_TRUE(QFileInfo(ini).isSymLink()) << "it stays where it is";
    enlazado.ExigirIntacto();
}

TEST_F(ImportacionIni, ReescribeEnLaCodificacionDelArchivoConFinesCrLf)
{
    // Mixes LF, CRLF, a lone CR and a last line without an end. The expected text has CRLF in all
    // four places, the last one added.
    const QString texto = QStringLiteral("[alia=Ñandú]\nUSUA=José\r\n[INIC]\rSEEK=/opt/año");
    const QString reescrito = QStringLiteral("[ALIA_Ñandú]\r\nUSUA=José\r\n[INIC]\r\nSEEK=/opt/año\r\n");
    const struct
    {
        const char *nombre;
        QByteArray marca;
        QStringConverter::Encoding codificacion;
    } casos[] = {{"UTF-16LE", "\xFF\xFE", QStringConverter::Utf16LE},
                 {"UTF-16BE", "\xFE\xFF", QStringConverter::Utf16BE},
                 {"UTF-8 con BOM", "\xEF\xBB\xBF", QStringConverter::Utf8},
                 {"UTF-8", "", QStringConverter::Utf8}};
    for (const auto &caso : casos) {
        // Made without flags, the encoder writes no byte order mark, so the mark is put in front
        // by hand, here and in the expected backup.
        QStringEncoder codificador(caso.codificacion);
        EscribirArchivo(ini, caso.marca + QByteArray(codificador.encode(texto)));

        EXPECT_TRUE(ImportarArchivoIni(ini, ajustes)) << caso.nombre;

        EXPECT_EQ(ajustes.ReadString(QStringLiteral("ALIA_Ñandú"), QStringLiteral("USUA"), QString()),
                  QStringLiteral("José"))
            << caso.nombre;
        const QString respaldo = Respaldo();
        // The mark must come back once, at the start, and the encoding must not change to UTF-8 on
        // the way.
        EXPECT_EQ(LeerArchivo(respaldo), caso.marca + QByteArray(codificador.encode(reescrito))) << caso.nombre;
        QFile::remove(respaldo);
    }
}

TEST_F(ImportacionIni, UnArchivoEnLaPaginaDeCodigosSeReescribeEnElla)
{
    // A byte F1 followed by "o" is not valid UTF-8, which is what sends the reader to the code
    // page, where it is "ñ".
    EscribirArchivo(ini, "[INIC]\nSEEK=/opt/a\xF1o\n[alia=A\xF1o]\nUSUA=x\n");

    EXPECT_TRUE(ImportarArchivoIni(ini, ajustes));

    EXPECT_EQ(ajustes.ReadString(QStringLiteral("INIC"), QStringLiteral("SEEK"), QString()), QStringLiteral("/opt/año"));
    EXPECT_EQ(ajustes.ReadString(QStringLiteral("ALIA_Año"), QStringLiteral("USUA"), QString()), QStringLiteral("x"));
    // The "ñ" is still the single byte F1, where UTF-8 would have written the two bytes C3 B1.
    EXPECT_EQ(LeerArchivo(Respaldo()), QByteArray("[INIC]\r\nSEEK=/opt/a\xF1o\r\n[ALIA_A\xF1o]\r\nUSUA=x\r\n"));
}

TEST_F(ImportacionIni, SinCabecerasAntiguasNoSeReescribeYDeSoloLecturaSeImporta)
{
    const QByteArray original = "[INIC]\nPROT=TCP\n[ALIA_X]\nUSUA=ana\n";
    EscribirArchivo(ini, original);
    // Moving a file needs write access to its folder, not to the file, so the read-only mode stops
    // neither the import nor the backup.
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther);

    EXPECT_TRUE(ImportarArchivoIni(ini, ajustes));

    EXPECT_EQ(ajustes.ReadString(QStringLiteral("ALIA_X"), QStringLiteral("USUA"), QString()), QStringLiteral("ana"));
    const QString respaldo = Respaldo();
    EXPECT_EQ(LeerArchivo(respaldo), original) << "nothing to rename, nothing written";
    // The backup's mode is set outright, not derived from the old one: the owner gains writing,
    // and group and others lose reading.
    EXPECT_EQ(QFile::permissions(respaldo), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

namespace {
// Adds a small mounted disk that a test can fill or make read-only. The inherited folder and its
// settings stay outside it, so a test chooses which of the two files, the old one or the XML,
// meets the trouble.
class DiscoPequeno : public ImportacionIni
{
protected:
    void SetUp() override
    {
        // Montar returns a reason when it cannot mount. Skipping in SetUp also keeps the test body
        // from running, so no test sees an empty montaje.
        if (const std::optional<std::string> motivo = disco.Montar())
            GTEST_SKIP() << *motivo;
        montaje = disco.Ruta();
    }
    void Llenar() const { disco.Llenar(); }

    TDiscoPequeno disco;
    QString montaje;
};
} // namespace

// A folder no one can write to, as a managed share: the old heads cannot be rewritten there, and the
// file is imported as renamed, staying as it is to be imported again at each start.
TEST_F(DiscoPequeno, DeUnaCarpetaDeSoloLecturaSeImportaConLasCabecerasRenombradas)
{
    const QString enDisco = montaje + QStringLiteral("/Arvelo.ini");
    const QByteArray original = "[INIC]\nPROT=TCP\n[alia=Prueba]\nUSUA=juan\n[QMOD=ABCDEFGH]\nPADI=-x\n";
    EscribirArchivo(enDisco, original);
    // Has to follow the writing of the sample, which the disk would refuse from here on.
    ASSERT_TRUE(disco.SoloLectura());

    for (int inicio = 0; inicio < 2; ++inicio) {
        // Each round gets a settings file of its own, Arvelo.xml0 and then Arvelo.xml1, so the
        // values found in the second round can only come from a second import.
        TKXmlIniFile otros(xml + QString::number(inicio));
        ASSERT_TRUE(ImportarArchivoIni(enDisco, otros)) << inicio;
        EXPECT_EQ(otros.ReadString(QStringLiteral("INIC"), QStringLiteral("PROT"), QString()), QStringLiteral("TCP"));
        EXPECT_EQ(otros.ReadString(QStringLiteral("ALIA_Prueba"), QStringLiteral("USUA"), QString()), QStringLiteral("juan"));
        EXPECT_EQ(otros.ReadString(QStringLiteral("QMOD_ABCDEFGH"), QStringLiteral("PADI"), QString()), QStringLiteral("-x"));
        EXPECT_FALSE(otros.SectionExists(QStringLiteral("ALIA=Prueba")));
    }
    EXPECT_EQ(LeerArchivo(enDisco), original) << "the file stays as it is";
    // Hidden files are listed too, so a temporary file left by the attempted rewrite would show,
    // as would a backup.
    EXPECT_EQ(QDir(montaje).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Arvelo.ini")});
}

// A full disk refuses the rewrite but not the move: the file is imported as renamed and moved to
// its backup whole, so that the next start does not import it again over the user's later choices.
TEST_F(DiscoPequeno, UnaReescrituraQueNoCabeImportaLoRenombradoYRespaldaElArchivoEntero)
{
    const QString enDisco = montaje + QStringLiteral("/Arvelo.ini");
    QByteArray original;
    // The 2000 sections make almost 58 KB, so that the rewritten text cannot slip into some small
    // space left on the full disk.
    for (int i = 0; i < 2000; ++i)
        original += QStringLiteral("[alia=A%1]\nUSUA=usuario%1\n").arg(i).toUtf8();
    EscribirArchivo(enDisco, original);
    Llenar();

    // The settings lie in the inherited folder, not on the full disk, so they can be saved and the
    // old file may go.
    EXPECT_TRUE(ImportarArchivoIni(enDisco, ajustes));

    // The last section arriving shows that the import took the whole text, not a part cut off by
    // the failed rewrite.
    EXPECT_EQ(ajustes.ReadString(QStringLiteral("ALIA_A1999"), QStringLiteral("USUA"), QString()), QStringLiteral("usuario1999"));
    const QStringList archivos = QDir(montaje).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // The two files are the backup and "relleno", which fills the disk. Sorted by name, the backup
    // comes first, as the next checks expect.
    ASSERT_EQ(archivos.size(), 2) << archivos.join(QLatin1Char(' ')).toStdString() << ": a backup, no temporary file";
    EXPECT_TRUE(archivos[0].startsWith(QStringLiteral("Arvelo.ini.")) && archivos[0].endsWith(QStringLiteral(".bck")))
        << archivos[0].toStdString();
    EXPECT_EQ(LeerArchivo(montaje + QLatin1Char('/') + archivos[0]), original) << "the old file is whole";
}

// The imported values are on disk before the old file goes: a settings file that cannot be saved
// (a full disk) leaves the old one where it was, to be imported again if no save works; it goes
// with the first one that does, also the one of the settings' release, and not before.
TEST_F(DiscoPequeno, ElArchivoSoloSeRespaldaUnaVezGuardadoLoImportado)
{
    const QString enDisco = montaje + QStringLiteral("/Arvelo.ini");
    // There are no old heads here, so no rewrite is due and the save of the settings is the step
    // that fails.
    const QByteArray original = "[INIC]\nPROT=TCP\n[ALIA_Prueba]\nUSUA=juan\n";
    EscribirArchivo(enDisco, original);
    const QString xmlEnDisco = montaje + QStringLiteral("/Arvelo.xml");
    {
        // The inner block sets when this object is released, which is the event under test. Its
        // file is on the same disk, so filling the disk makes its saves fail.
        TKXmlIniFile enElDisco(xmlEnDisco);
        Llenar();
        EXPECT_THROW(ImportarArchivoIni(enDisco, enElDisco), EArvelo);
        // A failed save must not count as done: the values are still pending, and the next attempt
        // reports the error again.
        EXPECT_THROW(enElDisco.UpdateFile(), EArvelo);
        EXPECT_EQ(LeerArchivo(enDisco), original) << "the old file stays";
        // Room has to be back before the block ends, because the save at release is the one
        // expected to work.
        ASSERT_TRUE(QFile::remove(montaje + QStringLiteral("/relleno")));
    }
    EXPECT_FALSE(QFileInfo::exists(enDisco)) << "the release saved what it gave";
    EXPECT_EQ(QDir(montaje).entryList({QStringLiteral("Arvelo.ini.*.bck")}, QDir::Files).size(), 1);
    // A fresh object reads the file from disk, so the value was really written and not just held
    // in memory.
    EXPECT_EQ(TKXmlIniFile(xmlEnDisco).ReadString(QStringLiteral("ALIA_Prueba"), QStringLiteral("USUA"), QString()),
              QStringLiteral("juan"));
}

TEST(RenombrarSecciones, UnArchivoQueNoExisteNoSeCrea)
{
    QTemporaryDir carpeta;
    RenombrarSecciones(carpeta.filePath(QStringLiteral("Arvelo.ini")));
    EXPECT_TRUE(QDir(carpeta.path()).isEmpty());
}

// The old file may lie where other users can write, and be swapped for a link between its read and
// its rewrite: the rewrite replaces the link itself and never writes the file it names.
TEST(RenombrarSecciones, UnEnlaceSeReemplazaSinEscribirElArchivoQueNombra)
{
    QTemporaryDir carpeta;
    const QString ajeno = carpeta.filePath(QStringLiteral("ajeno.txt"));
    const QByteArray original = "[ALIA=Otro]\nUSUA=x\n";
    EscribirArchivo(ajeno, original);
    const QString ini = carpeta.filePath(QStringLiteral("Arvelo.ini"));
    ASSERT_TRUE(QFile::link(ajeno, ini));

    // Called directly, with no check of the link before it, this stands for the moment after the
    // swap.
    RenombrarSecciones(ini);

    EXPECT_EQ(LeerArchivo(ajeno), original);
    EXPECT_FALSE(QFileInfo(ini).isSymLink());
    EXPECT_EQ(LeerArchivo(ini), QByteArray("[ALIA_Otro]\r\nUSUA=x\r\n"));
    // The two are ajeno.txt and Arvelo.ini, which is now a regular file.
    EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file left";
}

// The backup may hold passwords and is made the user's alone, but through a link that took the
// backup's place the mode of the file it names does not change.
TEST(ReservarAlDuenio, UnArchivoQuedaDelDuenioYUnEnlaceNoSeSigue)
{
    QTemporaryDir carpeta;
    const QString ajeno = carpeta.filePath(QStringLiteral("ajeno.txt"));
    EscribirArchivo(ajeno, "x");
    // Includes the flags of the current user because QFile::permissions reports them, and the
    // result is compared whole.
    const auto abierto = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup
                         | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(ajeno, abierto));
    const QString enlace = carpeta.filePath(QStringLiteral("Arvelo.ini.bck"));
    ASSERT_TRUE(QFile::link(ajeno, enlace));

    // The link is tried first, while the target still has its open mode. After the narrowing
    // below, a followed link would change nothing and go unnoticed.
    EXPECT_FALSE(Plataforma::Actual().ReservarAlDuenio(enlace));
    EXPECT_EQ(QFile::permissions(ajeno), abierto);

    // The same file, named directly, is accepted, so the refusal above came from the link and not
    // from the file.
    EXPECT_TRUE(Plataforma::Actual().ReservarAlDuenio(ajeno));
    EXPECT_EQ(QFile::permissions(ajeno), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}
