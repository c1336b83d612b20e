#include "orders/PartirTexto.h"

#include <cstdlib>

QStringList PartirTexto(const QString& texto, int ancho) {
    QStringList lineas;
    if (texto.isEmpty()) {
        return lineas;
    }
    if (ancho < 1) {
        // Nothing fits a line narrower than one character; the text is kept rather than lost.
        lineas.append(texto);
        return lineas;
    }
    qsizetype inicio = 0;
    while (inicio < texto.size()) {
        const qsizetype resto = texto.size() - inicio;
        if (resto <= ancho) {
            lineas.append(texto.mid(inicio));
            break;
        }
        const QString ventana = texto.mid(inicio, ancho);
        const qsizetype blanco = ventana.lastIndexOf(u' ');
        // Without a blank the line is cut at its full width: it still moves on through the text.
        const qsizetype largo = blanco < 0 ? ancho : blanco + 1;
        lineas.append(texto.mid(inicio, largo));
        inicio += largo;
    }
    return lineas;
}

int DividirRedondeoPar(int dividendo, int divisor) {
    const bool negativo = (dividendo < 0) != (divisor < 0);
    const long long a = std::llabs(static_cast<long long>(dividendo));
    const long long b = std::llabs(static_cast<long long>(divisor));
    long long cociente = a / b;
    const long long doble = 2 * (a % b);
    if (doble > b || (doble == b && cociente % 2 != 0)) {
        ++cociente;
    }
    return static_cast<int>(negativo ? -cociente : cociente);
}
