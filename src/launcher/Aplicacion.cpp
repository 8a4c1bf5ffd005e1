#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QLibraryInfo>
#include <QTranslator>

#include "launcher/TFrmArvelo.h"

// The layout is drawn for Tahoma 8 point at 96 pixels per inch; the desktop may lack it.
void TDisenoArvelo::CargarFuente()
{
    for (const char *ruta : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
        QFontDatabase::addApplicationFont(QString::fromLatin1(ruta));
    QFont fuente(QStringLiteral("Tahoma"));
    fuente.setPixelSize(11);
    fuente.setStyleHint(QFont::SansSerif);
    QApplication::setFont(fuente);
}

namespace {
void CargarTraduccionesQt()
{
    static QTranslator traductor;
    if (traductor.load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&traductor);
}

// The project's icon at each size it was drawn at, as the raw pixels the build made of the
// renderings in packaging/iconos/: a PNG read at start-up had the reader scan every image plugin
// installed, and left to guess the format it loaded them all (2 ms with only three).
void PonerIcono()
{
    QIcon icono;
    for (int tamano : {16, 24, 32, 48, 64}) {
        const QByteArray pixeles = QResource(QStringLiteral(":/arvelo/arvelo-%1.argb").arg(tamano)).uncompressedData();
        if (pixeles.size() != qsizetype{4} * tamano * tamano)
            continue;
        // The pixmap would share the image's bytes, which go with this loop: the image owns a copy.
        const QImage imagen(reinterpret_cast<const uchar *>(pixeles.constData()), tamano, tamano,
                            QImage::Format_ARGB32_Premultiplied);
        icono.addPixmap(QPixmap::fromImage(imagen.copy()));
    }
    QApplication::setWindowIcon(icono);
}
} // namespace

void TFrmArvelo::PrepararAplicacion()
{
    CargarFuente();
    CargarTraduccionesQt();
    PonerIcono();
}
