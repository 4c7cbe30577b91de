#pragma once
#include "app/Geral.h"
#include "app/RegistroJanelas.h"

// Registers a window class for the menu under its own class name (opened non-modal by CriaForm).
// Usable by every area's registration file.
namespace RegistroJanelas {
template <class T>
void registraForm()
{
    registra(QLatin1String(T::staticMetaObject.className()), [] {
        T *frm = nullptr;
        Geral().CriaForm(frm, false);
    });
}
}
