// Build tool: writes a PNG rendering of the icon as the raw pixels the launcher puts in its
// window at start-up (premultiplied ARGB32, row after row, in this machine's byte order), so that
// start-up decodes no image and asks no image plugin.
#include <QFile>
#include <QImage>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "uso: %s imagen.png salida.argb\n", argv[0]);
        return 2;
    }
    const QImage imagen = QImage(QFile::decodeName(argv[1])).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QFile salida(QFile::decodeName(argv[2]));
    if (imagen.isNull() || !salida.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "No se pudo convertir %s en %s\n", argv[1], argv[2]);
        return 1;
    }
    const qsizetype fila = static_cast<qsizetype>(imagen.width()) * 4;
    for (int y = 0; y < imagen.height(); ++y)
        if (salida.write(reinterpret_cast<const char *>(imagen.constScanLine(y)), fila) != fila)
            return 1;
    return salida.flush() ? 0 : 1;
}
