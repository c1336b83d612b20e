#pragma once

class Plataforma;
class Reloj;
class Dialogos;
class Transporte;

// The outside-world services handed to modules and windows. Each is owned by whoever builds the
// program (the application object, or a test) and outlives every module that uses it.
struct Servicios {
    Plataforma& plataforma;
    const Reloj& reloj;
    Dialogos& dialogos;
    Transporte& transporteWinInet; // default transport
    Transporte& transporteInet;    // transport chosen by metcon = 1
};
