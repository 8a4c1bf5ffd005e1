#include <QAction>
#include <QLineEdit>
#include <QSpinBox>

#include "comun/Texto.h"
#include "launcher/TComboAlias.h"
#include "launcher/TFrmArvelo.h"
#include "settings/Instalacion.h"
#include "settings/TKXmlIniFile.h"

namespace {
const QString kPrefijoAlias = QStringLiteral("ALIA_");
}

void TFrmArvelo::GuardarCredenciales(const QString &seccion, const QString &usuario, const QString &password,
                                     qint16 empresa, bool cifrar)
{
    FIniKeyALIA = seccion;
    // Ciphered before anything is written: a cipher that fails leaves the section as it was, not
    // marked as ciphered over a password stored in the clear.
    const QString cifrada = CifrarTexto(password, Instalacion().FraseCifrado);
    FIniConfig->WriteString(seccion, QStringLiteral("USUA"), usuario);
    // CIFR tells how PASS is stored, CCAC what the menu mark was. CIFR is true at each save
    // because the password goes in ciphered whatever cifrar says.
    FIniConfig->WriteBool(seccion, QStringLiteral("CIFR"), true);
    FIniConfig->WriteString(seccion, QStringLiteral("PASS"), cifrada);
    FIniConfig->WriteInteger(seccion, QStringLiteral("EMPR"), empresa);
    FIniConfig->WriteBool(seccion, QStringLiteral("CCAC"), cifrar);
}

void TFrmArvelo::LeerCredenciales(const QString &seccion, const QString &usuario, const QString &password,
                                  qint16 empresa, bool cifrar)
{
    // An alias with no section yet takes the values given, which CbxAliasChange reads from the
    // form itself, so the form stays as it is.
    if (!FIniConfig->SectionExists(seccion)) {
        EdtUsuario->setText(usuario);
        MniCryptPassConn->setChecked(cifrar);
        EdtPassword->setText(password);
        EdtCodEmpr->setValue(empresa);
        return;
    }
    EdtUsuario->setText(FIniConfig->ReadString(seccion, QStringLiteral("USUA"), usuario));
    // The menu mark briefly holds CIFR, which decides whether PASS is deciphered below; the last
    // line then puts CCAC in it, so the order of these reads matters.
    MniCryptPassConn->setChecked(FIniConfig->ReadBool(seccion, QStringLiteral("CIFR"), cifrar));
    EdtPassword->setText(FIniConfig->ReadString(seccion, QStringLiteral("PASS"), password));
    if (MniCryptPassConn->isChecked())
        EdtPassword->setText(DescifrarTexto(EdtPassword->text(), Instalacion().FraseCifrado));
    // The stored company is 16 bits wide: keep only the low 16 bits of what the file says.
    EdtCodEmpr->setValue(static_cast<qint16>(FIniConfig->ReadInteger(seccion, QStringLiteral("EMPR"), empresa)));
    MniCryptPassConn->setChecked(FIniConfig->ReadBool(seccion, QStringLiteral("CCAC"), cifrar));
}

void TFrmArvelo::GuardarCredencialesActuales()
{
    if (!FIniConfig)
        return;
    // The box may still hold typed text it has not taken. Only typing leaves that: interpreting
    // text the box wrote itself changes nothing, but repaints the box.
    if (EdtCodEmpr->findChild<QLineEdit *>()->isModified())
        EdtCodEmpr->interpretText();
    GuardarCredenciales(kPrefijoAlias + CbxAlias->currentText(), EdtUsuario->text(), EdtPassword->text(),
                        static_cast<qint16>(EdtCodEmpr->value()), MniCryptPassConn->isChecked());
}

void TFrmArvelo::EdtUsuarioExit(QObject *) { GuardarCredencialesActuales(); }

void TFrmArvelo::EdtPasswordExit(QObject *) { GuardarCredencialesActuales(); }

void TFrmArvelo::EdtCodEmprExit(QObject *) { GuardarCredencialesActuales(); }

void TFrmArvelo::MniCryptPassConnClick(QObject *) { GuardarCredencialesActuales(); }

void TFrmArvelo::CbxAliasChange(QObject *)
{
    if (!FIniConfig || Recortar(CbxAlias->currentText()).isEmpty())
        return;
    FIniKeyALIA = kPrefijoAlias + CbxAlias->currentText();
    LeerCredenciales(FIniKeyALIA, EdtUsuario->text(), EdtPassword->text(), static_cast<qint16>(EdtCodEmpr->value()),
                     MniCryptPassConn->isChecked());
}
