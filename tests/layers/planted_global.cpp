// A function outside the project namespace, which the namespace check must
// find in this library.
int PlantedGlobalFunction() { return 1; }
