#pragma once

#include <QChar>

// The execution permissions handed to a module: a user type and nine yes/no permissions.
// All ten hold the zero character until the first permission string is stored.
struct RPermEjec
{
    QChar ChTipUsua; // A, C or D
    QChar ChPerAdic; // N or S, as every field below
    QChar ChPerModi;
    QChar ChPerBorr;
    QChar ChPerCons;
    QChar ChPerRepo;
    QChar ChPerBore;
    QChar ChPerBoge;
    QChar ChPerAcre;
    QChar ChPerAcge;

    bool operator==(const RPermEjec &) const = default;
};
