/*
 * Gets a four-number version out of an ELF file by mapping and parsing it, without loading it as a
 * library. NotaVersion wraps the mapped bytes in TArchivoElf, SegmentosNotas lists the note
 * segments from the program headers, and BuscarNota walks each until a note matches. TArchivoElf
 * only borrows the mapping, so the QFile must outlive it; the numbers come back as copies. A file
 * that cannot be mapped, is not ELF or holds no matching note gives nullopt.
 */
#include "platform/posix/PlataformaLinux.h"

#include <QFile>
#include <QSysInfo>
#include <QtEndian>

#include <cstddef>
#include <cstring>
#include <elf.h>

#include "velkor/version.h"

namespace {
// A mapped ELF file, read field by field at the offsets the format gives, in the file's own byte
// order. Nothing is read past its end: a field that does not fit is no field.
class TArchivoElf
{
public:
    TArchivoElf(const uchar *datos, quint64 tamano) : fDatos(datos), fTamano(tamano)
    {
        // The size is tested first, so the identification bytes read here and below lie inside the
        // file.
        if (tamano < EI_NIDENT || std::memcmp(datos, ELFMAG, SELFMAG) != 0)
            return;
        fBits64 = datos[EI_CLASS] == ELFCLASS64;
        const bool clase = fBits64 || datos[EI_CLASS] == ELFCLASS32;
        const uchar propio = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? ELFDATA2LSB : ELFDATA2MSB;
        fInvertido = datos[EI_DATA] != propio;
        fValido = clase && (datos[EI_DATA] == ELFDATA2LSB || datos[EI_DATA] == ELFDATA2MSB);
    }

    bool Valido() const { return fValido; }
    bool Bits64() const { return fBits64; }
    quint64 Tamano() const { return fTamano; }
    const uchar *En(quint64 posicion) const { return fDatos + posicion; }

    // Subtracting instead of adding keeps a huge offset from wrapping round. With a size of 100,
    // position 90 and length 20 fail because 20 exceeds 10; position 200 fails before the
    // subtraction.
    bool Cabe(quint64 posicion, quint64 largo) const { return posicion <= fTamano && largo <= fTamano - posicion; }

    template <typename T> std::optional<T> Leer(quint64 posicion) const
    {
        if (!Cabe(posicion, sizeof(T)))
            return std::nullopt;
        T valor;
        // Copied, because the position may not be aligned for T.
        std::memcpy(&valor, fDatos + posicion, sizeof valor);
        return fInvertido ? qbswap(valor) : valor;
    }

    // A field that is 32 bits wide in a 32-bit file and 64 in a 64-bit one.
    std::optional<quint64> LeerDireccion(quint64 posicion) const
    {
        if (fBits64)
            return Leer<quint64>(posicion);
        const auto valor = Leer<quint32>(posicion);
        return valor ? std::optional<quint64>(*valor) : std::nullopt;
    }

private:
    const uchar *fDatos;
    quint64 fTamano;
    bool fBits64 = false;
    bool fInvertido = false;
    bool fValido = false;
};

// One PT_NOTE segment of the file: where its bytes lie and how its notes are aligned.
struct RSegmentoNotas
{
    quint64 Inicio = 0;
    quint64 Largo = 0;
    quint64 Alineacion = 4;
};

std::vector<RSegmentoNotas> SegmentosNotas(const TArchivoElf &elf)
{
    const bool b64 = elf.Bits64();
    const auto tabla = elf.LeerDireccion(b64 ? offsetof(Elf64_Ehdr, e_phoff) : offsetof(Elf32_Ehdr, e_phoff));
    const auto tamanoEntrada = elf.Leer<quint16>(b64 ? offsetof(Elf64_Ehdr, e_phentsize) : offsetof(Elf32_Ehdr, e_phentsize));
    const auto entradas = elf.Leer<quint16>(b64 ? offsetof(Elf64_Ehdr, e_phnum) : offsetof(Elf32_Ehdr, e_phnum));
    if (!tabla || !tamanoEntrada || !entradas)
        return {};
    std::vector<RSegmentoNotas> segmentos;
    for (quint64 i = 0; i < *entradas; ++i) {
        // The step is the entry size the header states; an entry past the end yields no type and
        // is skipped.
        const quint64 entrada = *tabla + i * *tamanoEntrada;
        const auto tipo = elf.Leer<quint32>(entrada + (b64 ? offsetof(Elf64_Phdr, p_type) : offsetof(Elf32_Phdr, p_type)));
        if (!tipo || *tipo != PT_NOTE)
            continue;
        const auto inicio = elf.LeerDireccion(entrada + (b64 ? offsetof(Elf64_Phdr, p_offset) : offsetof(Elf32_Phdr, p_offset)));
        const auto largo = elf.LeerDireccion(entrada + (b64 ? offsetof(Elf64_Phdr, p_filesz) : offsetof(Elf32_Phdr, p_filesz)));
        const auto alineacion = elf.LeerDireccion(entrada + (b64 ? offsetof(Elf64_Phdr, p_align) : offsetof(Elf32_Phdr, p_align)));
        // BuscarNota reads note headers without testing the result, so only segments wholly inside
        // the file may enter the list. Any alignment but 8 becomes 4, which keeps a stated 0 out
        // of its division.
        if (inicio && largo && alineacion && elf.Cabe(*inicio, *largo))
            segmentos.push_back({*inicio, *largo, *alineacion == 8 ? 8u : 4u});
    }
    return segmentos;
}

// Walks the notes of a segment for the suite's version note. Name and descriptor begin at offsets
// from the segment's start that are multiples of its alignment.
std::optional<std::array<uint16_t, 4>> BuscarNota(const TArchivoElf &elf, const RSegmentoNotas &segmento)
{
    const auto alinear = [&](quint64 posicion) {
        const quint64 relativa = posicion - segmento.Inicio;
        return segmento.Inicio + (relativa + segmento.Alineacion - 1) / segmento.Alineacion * segmento.Alineacion;
    };
    const quint64 fin = segmento.Inicio + segmento.Largo;
    quint64 posicion = segmento.Inicio;
    // The first test guards the unsigned subtraction, since the padding after a last note can put
    // posicion past fin.
    while (posicion < fin && fin - posicion >= sizeof(Elf32_Nhdr)) {
        const quint32 largoNombre = *elf.Leer<quint32>(posicion + offsetof(Elf32_Nhdr, n_namesz));
        const quint32 largoDescripcion = *elf.Leer<quint32>(posicion + offsetof(Elf32_Nhdr, n_descsz));
        const quint32 tipo = *elf.Leer<quint32>(posicion + offsetof(Elf32_Nhdr, n_type));
        const quint64 nombre = posicion + sizeof(Elf32_Nhdr);
        // For a segment at 100 with alignment 4, a name of 7 bytes and a descriptor of 8, the name
        // ends at 119, the descriptor starts at 120 and the next note at 128. With alignment 8 the
        // last two are 124 and 132.
        const quint64 descripcion = alinear(nombre + largoNombre);
        const quint64 siguiente = alinear(descripcion + largoDescripcion);
        // A note that runs past its segment ends the walk.
        if (nombre + largoNombre > fin || descripcion + largoDescripcion > fin)
            return std::nullopt;
        // Each length is compared before the bytes it covers are read, so memcmp stays within the
        // name and the four numbers fill the descriptor exactly.
        if (tipo == VELKOR_NOTA_TIPO && largoNombre == sizeof VELKOR_NOTA_NOMBRE
            && std::memcmp(elf.En(nombre), VELKOR_NOTA_NOMBRE, sizeof VELKOR_NOTA_NOMBRE) == 0
            && largoDescripcion == 4 * sizeof(uint16_t)) {
            std::array<uint16_t, 4> numeros{};
            for (size_t i = 0; i < numeros.size(); ++i)
                numeros[i] = *elf.Leer<quint16>(descripcion + i * sizeof(uint16_t));
            return numeros;
        }
        // At least the 12 header bytes further on, even when both lengths are 0, so the walk ends.
        posicion = siguiente;
    }
    return std::nullopt;
}
} // namespace

std::optional<std::array<uint16_t, 4>> PlataformaLinux::NotaVersion(const QString &ruta) const
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly) || archivo.size() <= 0)
        return std::nullopt;
    const uchar *datos = archivo.map(0, archivo.size());
    if (!datos)
        return std::nullopt;
    const TArchivoElf elf(datos, static_cast<quint64>(archivo.size()));
    if (!elf.Valido())
        return std::nullopt;
    // The first match in program header order wins; later segments are not looked at.
    for (const RSegmentoNotas &segmento : SegmentosNotas(elf))
        if (const auto numeros = BuscarNota(elf, segmento))
            return numeros;
    return std::nullopt;
}
