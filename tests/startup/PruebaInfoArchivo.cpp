#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include "comun/Entorno.h"
#include "comun/ZonaHoraria.h"
#include "startup/InfoArchivo.h"

namespace {
TEST(VersionArchivo, LeeLaNotaDeUnModuloConstruido)
{
    EXPECT_EQ(VersionArchivo(CarpetaBinarios() + "/XGNPRUEBA.qmod"), "1.2.3.4");
    EXPECT_EQ(VersionArchivo(CarpetaBinarios() + "/XGNDEMOX11.qmod"), "1.0.0.2");
}

TEST(VersionArchivo, VaciaSinNota)
{
    QTemporaryDir carpeta;
    const QString texto = carpeta.filePath("XGNTEXTO.qmod");
    EscribirArchivo(texto, "esto no es una biblioteca\n");
    // A library without the note, a file that is not ELF and a path that does not exist must all
    // give the same empty text.
    const QString rutas[] = {CarpetaBinarios() + "/libVlmParams.so", texto, carpeta.filePath("XGNNOHAY.qmod")};
    for (const QString &ruta : rutas)
        EXPECT_EQ(VersionArchivo(ruta), "") << ruta.toStdString();
}

// A small ELF file of either class: a header, then its note segments, each with its alignment and
// its notes.
struct RNotaPrueba
{
    QByteArray Nombre; // with its final zero byte
    uint32_t Tipo;
    QByteArray Descripcion;
};

struct RSegmentoPrueba
{
    // Used both for the padding of the notes and for the alignment field of the program header; it
    // must not be zero, as Rellenar divides by it.
    uint32_t Alineacion;
    std::vector<RNotaPrueba> Notas;
};

// The byte order the fixture writes its files in.
bool bigEndian = false;

template <typename T> void Poner(QByteArray &bytes, int posicion, T valor)
{
    if (bytes.size() < posicion + static_cast<int>(sizeof valor))
        bytes.resize(posicion + static_cast<int>(sizeof valor), '\0');
    if (bigEndian)
        qToBigEndian(valor, bytes.data() + posicion);
    else
        qToLittleEndian(valor, bytes.data() + posicion);
}

// Adds zeros until the length counted from inicio is a multiple of the alignment: 19 bytes become
// 20 with 4 and 24 with 8. A length that is already a multiple stays as it is.
void Rellenar(QByteArray &bytes, int inicio, uint32_t alineacion)
{
    while ((bytes.size() - inicio) % static_cast<int>(alineacion) != 0)
        bytes.append('\0');
}

QByteArray Segmento(const RSegmentoPrueba &segmento)
{
    QByteArray bytes;
    for (const RNotaPrueba &nota : segmento.Notas) {
        const int inicio = static_cast<int>(bytes.size());
        // The sizes are stored without padding. These three numbers make the 12-byte header of the
        // note, and writing them grows the array, so the name is appended right after them.
        Poner<uint32_t>(bytes, inicio, static_cast<uint32_t>(nota.Nombre.size()));
        Poner<uint32_t>(bytes, inicio + 4, static_cast<uint32_t>(nota.Descripcion.size()));
        Poner<uint32_t>(bytes, inicio + 8, nota.Tipo);
        bytes.append(nota.Nombre);
        // Padding is counted from the start of the segment, which ElfConNotas puts at a multiple
        // of 8 in the file, so both counts agree for alignments of 4 and 8.
        Rellenar(bytes, 0, segmento.Alineacion);
        bytes.append(nota.Descripcion);
        Rellenar(bytes, 0, segmento.Alineacion);
    }
    return bytes;
}

QByteArray ElfConNotas(bool bits64, const std::vector<RSegmentoPrueba> &segmentos)
{
    const int cabecera = bits64 ? 64 : 52;
    const int entrada = bits64 ? 56 : 32;
    QByteArray bytes("\x7f" "ELF", 4);
    bytes.append(bits64 ? '\2' : '\1').append(bigEndian ? '\2' : '\1').append('\1');
    Poner<uint16_t>(bytes, bits64 ? 54 : 42, static_cast<uint16_t>(entrada));
    Poner<uint16_t>(bytes, bits64 ? 56 : 44, static_cast<uint16_t>(segmentos.size()));
    if (bits64)
        Poner<uint64_t>(bytes, 32, static_cast<uint64_t>(cabecera));
    else
        Poner<uint32_t>(bytes, 28, static_cast<uint32_t>(cabecera));
    bytes.resize(cabecera + entrada * static_cast<int>(segmentos.size()), '\0');
    for (size_t i = 0; i < segmentos.size(); ++i) {
        Rellenar(bytes, 0, 8);
        const QByteArray contenido = Segmento(segmentos[i]);
        const int fila = cabecera + entrada * static_cast<int>(i);
        Poner<uint32_t>(bytes, fila, 4); // PT_NOTE
        if (bits64) {
            Poner<uint64_t>(bytes, fila + 8, static_cast<uint64_t>(bytes.size()));
            Poner<uint64_t>(bytes, fila + 32, static_cast<uint64_t>(contenido.size()));
            Poner<uint64_t>(bytes, fila + 48, segmentos[i].Alineacion);
        } else {
            Poner<uint32_t>(bytes, fila + 4, static_cast<uint32_t>(bytes.size()));
            Poner<uint32_t>(bytes, fila + 16, static_cast<uint32_t>(contenido.size()));
            Poner<uint32_t>(bytes, fila + 28, segmentos[i].Alineacion);
        }
        bytes.append(contenido);
    }
    return bytes;
}

const RNotaPrueba kNotaVersion{QByteArray("Velkor", 7), 1, QByteArray("\1\0\2\0\3\0\4\0", 8)};

TEST(VersionArchivo, LeeLaNotaEnCualquierSegmentoDeArchivosDe32Y64Bits)
{
    // Before the version note: a note of another owner with a descriptor of 4 bytes, whose padding
    // depends on the segment's alignment, and one of the suite with the wrong size.
    const RNotaPrueba ajena{QByteArray("GNU", 4), 5, QByteArray(4, 'x')};
    // Same owner and type as the version note but 6 bytes instead of 8, so it must be passed over.
    const RNotaPrueba corta{QByteArray("Velkor", 7), 1, QByteArray(6, 'x')};
    const struct
    {
        bool Bits64;
        // The foreign note takes 12 + 4 + 4 = 20 bytes, and the next one starts at 20 with
        // alignment 4 but at 24 with alignment 8. The case with two segments has its only valid
        // note in the second, so the search must not stop at the first.
        std::vector<RSegmentoPrueba> Segmentos;
        QString Esperada;
    } casos[] = {
        {true, {{4, {kNotaVersion}}}, "1.2.3.4"},
        {false, {{4, {kNotaVersion}}}, "1.2.3.4"},
        {true, {{8, {ajena, kNotaVersion}}}, "1.2.3.4"},
        {true, {{4, {ajena, kNotaVersion}}}, "1.2.3.4"},
        {false, {{4, {ajena, corta}}, {8, {ajena, kNotaVersion}}}, "1.2.3.4"},
        {true, {{4, {ajena, corta}}}, ""},
        {true, {}, ""},
    };
    QTemporaryDir carpeta;
    int numero = 0;
    for (const auto &caso : casos) {
        const QString ruta = carpeta.filePath(QStringLiteral("XGN%1.qmod").arg(++numero));
        EscribirArchivo(ruta, ElfConNotas(caso.Bits64, caso.Segmentos));
        EXPECT_EQ(VersionArchivo(ruta), caso.Esperada) << "caso " << numero;
    }
}

// A file of the other byte order holds its numbers in that order too, the note's among them.
TEST(VersionArchivo, LeeLosNumerosEnElOrdenDeBytesDelArchivo)
{
    const RNotaPrueba notaGrande{QByteArray("Velkor", 7), 1, QByteArray("\0\1\0\2\0\3\0\4", 8)};
    QTemporaryDir carpeta;
    for (const bool bits64 : {true, false}) {
        bigEndian = true;
        const QByteArray elf = ElfConNotas(bits64, {{4, {notaGrande}}});
        bigEndian = false;
        const QString ruta = carpeta.filePath(QStringLiteral("XGNGRANDE%1.qmod").arg(bits64 ? 64 : 32));
        EscribirArchivo(ruta, elf);
        EXPECT_EQ(VersionArchivo(ruta), "1.2.3.4") << (bits64 ? 64 : 32) << " bits";
    }
}

TEST(VersionArchivo, UnArchivoCortadoNoSeLeeMasAllaDeSuFin)
{
    // Every cut of a small file with the note, and of a built module's first pages, from the end
    // down: the note is read only when all of it is in the file.
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("XGNCORTADO.qmod"));
    // 64 + 56 + 28 = 148 bytes, with the descriptor last, so even a cut of one byte damages the
    // note.
    const QByteArray pequeno = ElfConNotas(true, {{4, {kNotaVersion}}});
    EscribirArchivo(ruta, pequeno);
    for (qint64 largo = pequeno.size() - 1; largo >= 0; --largo) {
        ASSERT_TRUE(QFile::resize(ruta, largo));
        EXPECT_EQ(VersionArchivo(ruta), "") << "cortado en " << largo;
    }
    QFile modulo(CarpetaBinarios() + "/XGNPRUEBA.qmod");
    ASSERT_TRUE(modulo.open(QIODevice::ReadOnly));
    EscribirArchivo(ruta, modulo.read(8192));
    for (qint64 largo = 8192; largo >= 0; --largo) {
        ASSERT_TRUE(QFile::resize(ruta, largo));
        const QString version = VersionArchivo(ruta);
        // Where the note lies in the module is not fixed here, so a cut may keep or lose it, but a
        // partial version is never accepted.
        EXPECT_TRUE(version.isEmpty() || version == "1.2.3.4") << "cortado en " << largo;
    }
}

// Files whose modification is 07:05:42 UTC on 8 December 2021, read on a desk east of UTC: the
// text gives the desk's own time.
class FechaDeArchivo : public testing::Test
{
protected:
    void SetUp() override
    {
        EscribirArchivo(fArchivo, "x");
        QFile archivo(fArchivo);
        ASSERT_TRUE(archivo.open(QIODevice::ReadWrite));
        ASSERT_TRUE(archivo.setFileTime(QDateTime(QDate(2021, 12, 8), QTime(7, 5, 42), Qt::UTC),
                                        QFileDevice::FileModificationTime));
    }

    const TZonaHoraria fZona{"Asia/Kolkata"};
    const QLocale fEspanol{QLocale::Spanish, QLocale::Spain};
    QTemporaryDir fCarpeta;
    // Built from fCarpeta, which must therefore be declared first.
    QString fArchivo = fCarpeta.filePath("XGNFECHA.qmod");
};

TEST_F(FechaDeArchivo, HoraLocalConDosCifrasYAnoDeCuatro)
{
    EXPECT_EQ(FechaArchivo(fArchivo, fEspanol), "08/12/2021 12:35:42");
}

TEST_F(FechaDeArchivo, UnEnlaceDaLaFechaDeSuDestino)
{
    const QString enlace = fCarpeta.filePath("XGNENLACE.qmod");
    ASSERT_TRUE(QFile::link(fArchivo, enlace));
    EXPECT_EQ(FechaArchivo(enlace, fEspanol), "08/12/2021 12:35:42");
}

TEST_F(FechaDeArchivo, SinFechaLegibleDaElTresDeMarzoDe2014)
{
    const QString roto = fCarpeta.filePath("XGNROTO.qmod");
    ASSERT_TRUE(QFile::link(fCarpeta.filePath("no-existe"), roto));
    EXPECT_EQ(FechaArchivo(roto, fEspanol), "03/03/2014 00:00:00");
    EXPECT_EQ(FechaArchivo(fCarpeta.filePath("XGNNOHAY.qmod"), fEspanol), "03/03/2014 00:00:00");
}

TEST_F(FechaDeArchivo, LlevaLosSeparadoresDelIdiomaDelUsuario)
{
    EXPECT_EQ(FechaArchivo(fArchivo, QLocale(QLocale::German, QLocale::Germany)), "08.12.2021 12:35:42");
}

// The separators of each locale's short formats; a date parted by blanks alone, as the C locale's
// ("d MMM yyyy"), keeps "/"; quoted text in a format ("HH 'h' mm"), direction marks beside a
// separator and the marks of words between two fields (Dzongkha's time, "h སྐར་མ་ mm") are no
// separators.
struct RSeparadores
{
    const char *Idioma;
    const char *Texto;
};

void PrintTo(const RSeparadores &caso, std::ostream *salida) { *salida << caso.Idioma; }

class SeparadoresFecha : public testing::TestWithParam<RSeparadores>
{
};

TEST_P(SeparadoresFecha, SonLosDelIdioma)
{
    const QDateTime fecha(QDate(2021, 12, 8), QTime(7, 5, 42));
    EXPECT_EQ(TextoFechaHora(fecha, QLocale(QString::fromLatin1(GetParam().Idioma))), GetParam().Texto);
}

INSTANTIATE_TEST_SUITE_P(Idiomas, SeparadoresFecha,
                         testing::Values(RSeparadores{"es_ES", "08/12/2021 07:05:42"},
                                         RSeparadores{"C", "08/12/2021 07:05:42"},
                                         RSeparadores{"en_US", "08/12/2021 07:05:42"},
                                         RSeparadores{"de_DE", "08.12.2021 07:05:42"},
                                         RSeparadores{"fi_FI", "08.12.2021 07.05.42"},
                                         RSeparadores{"nl_NL", "08-12-2021 07:05:42"},
                                         RSeparadores{"hu_HU", "08.12.2021 07:05:42"},
                                         RSeparadores{"fr_CA", "08-12-2021 07:05:42"},
                                         RSeparadores{"ar_EG", "08/12/2021 07:05:42"},
                                         RSeparadores{"dz_BT", "08-12-2021 07:05:42"}));
} // namespace
