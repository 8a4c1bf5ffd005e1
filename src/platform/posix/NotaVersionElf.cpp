#include "platform/posix/PlataformaLinux.h"

#include <QFile>

#include <cstring>
#include <fcntl.h>
#include <gelf.h>
#include <libelf.h>
#include <unistd.h>

#include "velkor/version.h"

namespace {
// Walks the note segments of an open ELF file for the suite's version note.
std::optional<std::array<uint16_t, 4>> BuscarNota(Elf *elf)
{
    size_t segmentos = 0;
    if (elf_getphdrnum(elf, &segmentos) != 0)
        return std::nullopt;
    for (size_t i = 0; i < segmentos; ++i) {
        GElf_Phdr cabecera;
        if (!gelf_getphdr(elf, static_cast<int>(i), &cabecera) || cabecera.p_type != PT_NOTE)
            continue;
        Elf_Data *datos = elf_getdata_rawchunk(elf, static_cast<int64_t>(cabecera.p_offset), cabecera.p_filesz, ELF_T_NHDR);
        if (!datos)
            continue;
        GElf_Nhdr nota;
        size_t posicion = 0, posNombre = 0, posDescripcion = 0;
        while ((posicion = gelf_getnote(datos, posicion, &nota, &posNombre, &posDescripcion)) > 0) {
            const char *bytes = static_cast<const char *>(datos->d_buf);
            if (nota.n_type == VELKOR_NOTA_TIPO && nota.n_namesz == sizeof VELKOR_NOTA_NOMBRE
                && std::memcmp(bytes + posNombre, VELKOR_NOTA_NOMBRE, sizeof VELKOR_NOTA_NOMBRE) == 0
                && nota.n_descsz == 4 * sizeof(uint16_t)) {
                std::array<uint16_t, 4> numeros{};
                std::memcpy(numeros.data(), bytes + posDescripcion, sizeof numeros);
                return numeros;
            }
        }
    }
    return std::nullopt;
}
} // namespace

std::optional<std::array<uint16_t, 4>> PlataformaLinux::NotaVersion(const QString &ruta) const
{
    if (elf_version(EV_CURRENT) == EV_NONE)
        return std::nullopt;
    const int descriptor = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    std::optional<std::array<uint16_t, 4>> numeros;
    if (Elf *elf = elf_begin(descriptor, ELF_C_READ, nullptr)) {
        numeros = BuscarNota(elf);
        elf_end(elf);
    }
    ::close(descriptor);
    return numeros;
}
