#pragma once

#include <QString>

#include "modules/RPermEjec.h"

// The permissions that a permission string gives: trimmed and upper-cased, its first ten
// characters checked in order. Fails with the reason for the first character that does not fit.
RPermEjec LeerPermisos(const QString &texto);

// The ten characters in field order, with no separator.
QString TextoPermisos(const RPermEjec &permisos);
