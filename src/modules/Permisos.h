#pragma once

#include <QString>

#include "modules/RPermEjec.h"

// The status-bar panel that shows the permissions and opens their input box on a double click.
inline constexpr int kPanelPermisos = 3;

// The permissions that a permission string gives: trimmed and upper-cased, its first ten
// characters checked in order. Fails with the reason for the first character that does not fit.
RPermEjec LeerPermisos(const QString &texto);

// The ten characters in field order, with no separator.
QString TextoPermisos(const RPermEjec &permisos);
