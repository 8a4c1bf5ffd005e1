/*
 * Checks how the main window of the launcher takes a program name, both through a direct call to
 * SeleccionarPrograma and through leaving the combo box. The fixture first writes the alias and
 * settings files and then opens the window on XGNPRUEBA, so a test starts with that program
 * selected. The assertions compare the places where a selection shows: title, settings key,
 * parameter box, recent list and combo box.
 */
#include <QAbstractItemModel>
#include <QComboBox>
#include <QLineEdit>
#include <QWindow>
#include <gtest/gtest.h>

#include "comun/Entorno.h"
#include "comun/SuitePrueba.h"
#include "launcher/TFrmArvelo.h"

namespace {
// Copies the entries in display order, so one comparison with FMRUQmod checks content and order
// together.
QStringList Elementos(const QComboBox *caja)
{
    QStringList elementos;
    for (int i = 0; i < caja->count(); ++i)
        elementos.append(caja->itemText(i));
    return elementos;
}

class Programa : public testing::Test
{
protected:
    void SetUp() override
    {
        TSuitePrueba::Preparar().EscribirAlias("[Velkor7]\nDriverID=SQLITE\nDataBase=/no/existe.db\n");
        // The parameter belongs to XGNNUEVOS, not to the program the window opens with, so it can
        // reach the edit box only once a test selects XGNNUEVOS.
        EscribirArchivo(TSuitePrueba::Preparar().NuevaCarpetaUsuario(),
                        "<prueba_modules_ventana><QMOD_XGNNUEVOS><PADI Name=\"PADI\">param-guardado</PADI>"
                        "</QMOD_XGNNUEVOS></prueba_modules_ventana>\n");
        fAbierta = AbrirVentana({"XGNPRUEBA"});
        ASSERT_TRUE(fAbierta.Mensajes.isEmpty()) << fAbierta.Mensajes.join(" / ").toStdString();
    }

    TFrmArvelo &Ventana() { return *fAbierta.Ventana; }

    RVentanaAbierta fAbierta;
};

TEST_F(Programa, AceptarUnProgramaLeeSusParametrosYLoSubeALaLista)
{
    Ventana().SeleccionarPrograma("XGNNUEVOS");
    EXPECT_EQ(Ventana().windowTitle(), "Ejecutar QMOD - [XGNNUEVOS]");
    EXPECT_EQ(Ventana().FIniKeyQMOD, "QMOD_XGNNUEVOS");
    EXPECT_EQ(Ventana().EdtParAdic->text(), "param-guardado");
    // The new name gains its extension and goes in front of the entry from start-up.
    EXPECT_EQ(*Ventana().FMRUQmod, QStringList({"XGNNUEVOS.qmod", "XGNPRUEBA.qmod"}));
    EXPECT_EQ(Elementos(Ventana().cbxQMOD), *Ventana().FMRUQmod);
    EXPECT_EQ(Ventana().cbxQMOD->currentText(), "XGNNUEVOS.qmod");
}

TEST_F(Programa, UnNombreBaseDeSieteCaracteresSeIgnora)
{
    // An accepted selection loads stored parameters over this box, so the typed text surviving
    // shows that nothing was loaded.
    Ventana().EdtParAdic->setText("escrito");
    Ventana().SeleccionarPrograma("XGNNUEV");
    EXPECT_EQ(Ventana().windowTitle(), "Ejecutar QMOD - [XGNPRUEBA]");
    EXPECT_EQ(Ventana().FIniKeyQMOD, "QMOD_XGNPRUEBA");
    EXPECT_EQ(Ventana().EdtParAdic->text(), "escrito");
    EXPECT_EQ(*Ventana().FMRUQmod, QStringList({"XGNPRUEBA.qmod"}));
    EXPECT_EQ(Ventana().cbxQMOD->currentText(), "XGNPRUEBA.qmod");
}

TEST_F(Programa, UnProgramaListadoEnOtraLetraSubeSinAnadirse)
{
    *Ventana().FMRUQmod = {"XGNPRUEBA.qmod", "xnoprueba.qmod"};
    // The match ignores letter case: the entry moves from index 1 to 0 in its stored spelling, and
    // the list stays at two.
    Ventana().SeleccionarPrograma("XNOPRUEBA.QMOD");
    EXPECT_EQ(*Ventana().FMRUQmod, QStringList({"xnoprueba.qmod", "XGNPRUEBA.qmod"}));
    EXPECT_EQ(Elementos(Ventana().cbxQMOD), *Ventana().FMRUQmod);
    EXPECT_EQ(Ventana().cbxQMOD->currentIndex(), 0);
}

// Leaving the box again with the list as it stands keeps the box's entries, and still shows the
// selected one as stored, whatever was typed over it.
TEST_F(Programa, UnaListaSinCambiosNoSeRehaceYMuestraLaEntradaGuardada)
{
    *Ventana().FMRUQmod = {"XGNPRUEBA.qmod", "XNOPRUEBA.qmod"};
    Ventana().SeleccionarPrograma("XGNPRUEBA");
    ASSERT_EQ(Elementos(Ventana().cbxQMOD), *Ventana().FMRUQmod);
    int filasQuitadas = 0;
    // Connected after the first selection, so that only removals caused by the later ones count:
    // none for the two respellings, one for XNOPRUEBA moving to the front.
    QObject::connect(Ventana().cbxQMOD->model(), &QAbstractItemModel::rowsRemoved, [&] { ++filasQuitadas; });
    for (const char *escrito : {"xgnprueba", "xgnprueba.QMOD"}) {
        Ventana().cbxQMOD->setEditText(escrito);
        Ventana().SeleccionarPrograma(escrito);
        EXPECT_EQ(Ventana().cbxQMOD->currentIndex(), 0);
        EXPECT_EQ(Ventana().cbxQMOD->currentText(), "XGNPRUEBA.qmod");
    }
    Ventana().SeleccionarPrograma("XNOPRUEBA");
    EXPECT_EQ(Elementos(Ventana().cbxQMOD), QStringList({"XNOPRUEBA.qmod", "XGNPRUEBA.qmod"}));
    EXPECT_EQ(Ventana().cbxQMOD->currentText(), "XNOPRUEBA.qmod");
    EXPECT_EQ(filasQuitadas, 1) << "only the list that changed was rebuilt";
}

TEST_F(Programa, AlSalirDeLaCajaSeAnadeQmodYSePoneElTitulo)
{
    // Seven letters are enough here, unlike in SeleccionarPrograma. A ".QMOD" in a folder name
    // still counts as the extension, so the second case gains no suffix, and its title shows the
    // last path part alone.
    const std::tuple<QString, QString, QString> casos[] = {
        {"XGNNUEV", "XGNNUEV.qmod", "Ejecutar QMOD - [XGNNUEV]"},
        {"/x.QMOD/XNOPRUEBA", "/x.QMOD/XNOPRUEBA", "Ejecutar QMOD - [XNOPRUEBA]"},
        {"   ", "   ", "Ejecutar QMOD"},
        // the toolkit's mark of an unsaved document is a name's text here
        {"XGN[*]PRUEBA", "XGN[*]PRUEBA.qmod", "Ejecutar QMOD - [XGN[*]PRUEBA]"},
    };
    for (const auto &[texto, normalizado, titulo] : casos) {
        Ventana().cbxQMOD->setEditText(texto);
        Ventana().EdtQMODExit(Ventana().cbxQMOD);
        EXPECT_EQ(Ventana().cbxQMOD->currentText(), normalizado);
        // as the display shows it
        EXPECT_EQ(Ventana().windowHandle()->title(), titulo);
    }
}
} // namespace
