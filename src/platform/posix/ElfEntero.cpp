#include "platform/posix/ElfEntero.h"

#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr unsigned char kClasePropia = sizeof(ElfW(Addr)) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kOrdenPropio = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? ELFDATA2LSB : ELFDATA2MSB;

// Exactly `largo` bytes from the position, or false.
bool LeerEn(int descriptor, quint64 posicion, void *destino, size_t largo)
{
    size_t leidos = 0;
    while (leidos < largo) {
        const ssize_t n = ::pread(descriptor, static_cast<char *>(destino) + leidos, largo - leidos,
                                  static_cast<off_t>(posicion + leidos));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        leidos += static_cast<size_t>(n);
    }
    return true;
}

bool Cabe(quint64 posicion, quint64 largo, quint64 tamano) { return posicion <= tamano && largo <= tamano - posicion; }

// Whether the file starts as an ELF file of this machine's class and byte order.
bool EsElfPropio(int descriptor)
{
    unsigned char identidad[EI_NIDENT];
    return LeerEn(descriptor, 0, identidad, sizeof identidad) && std::memcmp(identidad, ELFMAG, SELFMAG) == 0
           && identidad[EI_CLASS] == kClasePropia && identidad[EI_DATA] == kOrdenPropio;
}

// Whether every loaded segment lies within the file; a table cut short is not read whole.
bool SegmentosCaben(int descriptor, const ElfW(Ehdr) &cabecera, quint64 tamano)
{
    std::vector<ElfW(Phdr)> segmentos(cabecera.e_phnum);
    if (!LeerEn(descriptor, cabecera.e_phoff, segmentos.data(), segmentos.size() * sizeof(ElfW(Phdr))))
        return false;
    for (const ElfW(Phdr) &segmento : segmentos)
        if (segmento.p_type == PT_LOAD && !Cabe(segmento.p_offset, segmento.p_filesz, tamano))
            return false;
    return true;
}

// Whether the header, its two tables and the loaded segments lie within the file. A linker puts
// the section table last, so a cut past the segments shows there.
bool PartesCaben(int descriptor, quint64 tamano)
{
    ElfW(Ehdr) cabecera{};
    if (!LeerEn(descriptor, 0, &cabecera, sizeof cabecera))
        return false;
    if (cabecera.e_phentsize != sizeof(ElfW(Phdr)))
        return true; // the loader refuses it by itself
    return Cabe(cabecera.e_shoff, quint64{cabecera.e_shnum} * cabecera.e_shentsize, tamano)
           && SegmentosCaben(descriptor, cabecera, tamano);
}
} // namespace

bool ElfEntero(int descriptor)
{
    struct stat datos{};
    if (::fstat(descriptor, &datos) != 0 || !S_ISREG(datos.st_mode))
        return false;
    return !EsElfPropio(descriptor) || PartesCaben(descriptor, static_cast<quint64>(datos.st_size));
}
