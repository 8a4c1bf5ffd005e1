/*
 * The version note of a suite file.
 *
 * The launcher shows a module's version as four numbers ("1.2.3.4"). It reads them from an ELF
 * note that this macro puts into the library, without loading the library. Write the macro once,
 * at file scope, in one source file of the module:
 *
 *     #include <velkor/version.h>
 *     VELKOR_VERSION(1, 2, 3, 4);
 *
 * The numbers are 16 bits each. The note survives strip and --gc-sections, and is read from the
 * file without loading it: a library without the note shows an empty version.
 */
#ifndef VELKOR_VERSION_H
#define VELKOR_VERSION_H

#include <stdint.h>

#define VELKOR_NOTA_NOMBRE "Velkor"
#define VELKOR_NOTA_TIPO 1

struct VelkorNotaVersion
{
    uint32_t tamanoNombre;      /* 7: "Velkor" and its NUL */
    uint32_t tamanoDescripcion; /* 8: four 16-bit numbers */
    uint32_t tipo;              /* VELKOR_NOTA_TIPO */
    char nombre[8];             /* "Velkor", padded to 4 bytes */
    uint16_t numeros[4];        /* major, minor, release, build */
};

#ifdef __cplusplus
#define VELKOR_EXTERN_C extern "C"
#else
#define VELKOR_EXTERN_C
#endif

#define VELKOR_VERSION(mayor, menor, revision, compilacion)                                                \
    VELKOR_EXTERN_C __attribute__((section(".note.velkor.version"), aligned(4), used))                     \
    const struct VelkorNotaVersion velkorNotaVersion = {                                                   \
        sizeof VELKOR_NOTA_NOMBRE, 8, VELKOR_NOTA_TIPO, VELKOR_NOTA_NOMBRE, {(mayor), (menor), (revision), (compilacion)}}

#endif
