#include "orders/Parpadeo.h"

#include "orders/PartirTexto.h"

ColorRgb ColorAlerta(int intensidad) {
    // Exact integer arithmetic: a floating-point product could land a hair off a tie.
    return {255, DividirRedondeoPar(intensidad * 125, 255) + 130, intensidad};
}
