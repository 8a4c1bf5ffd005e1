#pragma once

#include <QStringList>
#include <functional>

// Runs the action and answers every message box it opens with its default button, returning
// the texts shown, in order.
QStringList CapturarMensajes(const std::function<void()> &accion);
