/*
 * Lays out driver-page tickets line by line: a column count comes from the paper width, font
 * factor and size, text is wrapped with the ESC/POS wrap at that count, and DibujoDriver writes
 * each line at InicioX and InicioY plus a running position that grows by one line height per line.
 * Empezar starts the page and resets the position and size before anything is drawn; Terminar ends
 * it.
 */
#include "printing/DibujoDriver.h"

#include "core/ClassConfigImpresora.h"
#include "platform/PaginaImpresora.h"
#include "printing/FlujoESCPOS.h"
#include "printing/PaginaGrabada.h"

#include <QStringList>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QString CRLF = u"\r\n"_s;

// CR LF is replaced before lone CR, so "a\r\nb" gives two lines; replacing CR first would leave
// "\n\n" and an extra empty line.
QStringList Lineas(const QString& texto) {
    QString normal = texto;
    normal.replace(CRLF, u"\n"_s);
    normal.replace(u'\r', u'\n');
    return normal.split(u'\n');
}

} // namespace

int ColumnasDriver(qint16 AnchoPapel, double FactorFuente, double tamanno) {
    // Written as a negated comparison so that a NaN size also gives 0.
    if (!(tamanno > 0)) {
        return 0;
    }
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    const double columnas = std::nearbyint(AnchoPapel * FactorFuente / tamanno);
    // A negative paper width or factor gives a negative count, treated as unknown width.
    if (!std::isfinite(columnas) || columnas < 0) {
        return 0;
    }
    // Very large quotients are clamped instead of overflowing the int conversion.
    return columnas > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                      : static_cast<int>(columnas);
}

QString AjustarLineasDriver(const QString& texto, qint16 AnchoPapel, double FactorFuente,
                            double tamanno) {
    // With large print off the ESC/POS wrap uses the column count as given.
    return AjustarLineasESCPOS(Lineas(texto).join(CRLF),
                               ColumnasDriver(AnchoPapel, FactorFuente, tamanno), QString(), false);
}

DibujoDriver::DibujoDriver(const ClassConfigImpresora& impresora, PaginaImpresora& pagina)
    : impresora(impresora), pagina_(pagina) {}

void DibujoDriver::Empezar() {
    pagina_.SeleccionarImpresora(impresora.NombreImpresora);
    pagina_.Empezar(impresora.AnchoPapel, 0);
    y_ = 0;
    Tamanno(impresora.TamannoFuentePequenna);
}

void DibujoDriver::Terminar() {
    pagina_.Terminar();
}

void DibujoDriver::Tamanno(double puntos) {
    // A NaN also fails this test and falls back to TamannoPorDefecto.
    tamanno_ = puntos >= 1 ? puntos : TamannoPorDefecto;
    pagina_.Fuente(impresora.Font, tamanno_, false);
}

void DibujoDriver::Pequenna() {
    Tamanno(impresora.TamannoFuentePequenna);
}

void DibujoDriver::Grande() {
    Tamanno(impresora.TamannoFuenteGrande);
}

int DibujoDriver::Columnas() const {
    return ColumnasDriver(impresora.AnchoPapel, impresora.FactorFuente, tamanno_);
}

void DibujoDriver::Margen() {
    y_ += impresora.MargenEntreLineas;
}

void DibujoDriver::Separador() {
    Margen();
    // Kept so the separator's own size does not leak into the lines after it.
    const double antes = tamanno_;
    Tamanno(impresora.TamannoFuenteSeparador);
    DibujarSinAjustar(impresora.SeparadorLineas);
    Tamanno(antes);
}

void DibujoDriver::Dibujar(const QString& texto) {
    DibujarSinAjustar(
        AjustarLineasDriver(texto, impresora.AnchoPapel, impresora.FactorFuente, tamanno_));
}

void DibujoDriver::DibujarSinAjustar(const QString& texto) {
    for (const QString& linea : Lineas(texto)) {
        pagina_.Escribir(impresora.InicioX, impresora.InicioY + y_, linea);
        y_ += AltoLineaTwips(tamanno_);
    }
}

void DibujoDriver::LineasVacias(int n) {
    for (int i = 0; i < n; ++i) {
        DibujarSinAjustar(QString());
    }
}

// Nothing at all is drawn for n of 0 or less, not even the ".".
void DibujoDriver::LineasFinales(int n) {
    if (n > 0) {
        LineasVacias(n);
        DibujarSinAjustar(u"."_s);
    }
}

QString DibujoDriver::ConPrecio(const QString& texto, const QString& precio) const {
    const int ancho = Columnas();
    // Only the text after the last CR LF shares a line with the price.
    const qsizetype corte = texto.lastIndexOf(CRLF);
    // The +2 skips the CR LF itself. At 31 columns with last line "Pizza" (5) and price "12,50"
    // (5), libres is 26: 21 spaces, then the price ends at column 31.
    const auto ultima = static_cast<int>(corte < 0 ? texto.size() : texto.size() - corte - 2);
    const auto largoPrecio = static_cast<int>(precio.size());
    const int libres = ancho - ultima;
    // With a last line of 28 characters, libres is 3 and under 5, so the price goes on a new line
    // after 26 spaces.
    if (libres < largoPrecio) {
        return texto + CRLF + Espacios(ancho - largoPrecio) + precio;
    }
    return texto + Espacios(libres - largoPrecio) + precio;
}
