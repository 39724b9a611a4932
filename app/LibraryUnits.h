#pragma once
// The component library's units the forms rely on: GDI+, pictures, the skin engine, the painting
// units with the root look-and-feel and the painter registry, and the registered skins. Started
// before the first form description is read, so that a stored skin name finds its painter while
// the form loads; ended in reverse after the last form is gone. The form checker, which reads the
// program's descriptions at build time, starts them as the program does.
void StartLibraryUnits();
void EndLibraryUnits();
