#pragma once

#include <QComboBox>

// The alias box: an editable combo box that tells when its list is about to open, so the alias
// file can be read again first.
class TComboAlias : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    void showPopup() override
    {
        emit AntesDeDesplegar();
        QComboBox::showPopup();
    }

signals:
    void AntesDeDesplegar();
};
