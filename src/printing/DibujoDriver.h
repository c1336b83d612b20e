#pragma once

#include <QString>
#include <QtGlobal>

class PaginaImpresora;
struct ClassConfigImpresora;

// Characters per line on a driver page: AnchoPapel x FactorFuente / the font size, to the
// nearest integer with halves to the even one (80 x 3.8448 gives 31 at size 10 and 22 at 14).
// A size of 0 or less gives 0: the width is unknown and nothing is wrapped.
int ColumnasDriver(qint16 AnchoPapel, double FactorFuente, double tamanno);

// The ESC/POS wrap at ColumnasDriver columns: lines cut at the last blank that fits, pieces
// joined with CR LF. Lone LF or CR in the text count as line ends too.
QString AjustarLineasDriver(const QString& texto, qint16 AnchoPapel, double FactorFuente,
                            double tamanno);

// The drawing model of the driver tickets on one printer record: a font name and a size in
// force, the origin shifted by InicioX and InicioY, and a current position in twips. Drawing a
// text puts it at the position and moves down one line per line drawn (CR LF inside a text
// starts a new line); the line height is AltoLineaTwips of the size in force. A size below 1
// point (a record whose sizes were never set) is drawn at TamannoPorDefecto instead, so lines
// never pile up on one another.
class DibujoDriver {
public:
    static constexpr double TamannoPorDefecto = 10;

    DibujoDriver(const ClassConfigImpresora& impresora, PaginaImpresora& pagina);

    // Selects the record's printer by its device name and starts the document on a roll
    // AnchoPapel mm wide; the font name is the record's Font, the position (0, 0), the size the
    // small one (a ticket built on its own has no earlier ticket's size to inherit).
    void Empezar();
    void Terminar();

    void Tamanno(double puntos);
    void Pequenna();
    void Grande();
    double TamannoActual() const { return tamanno_; }
    // Characters per line at the size in force.
    int Columnas() const;

    // MargenEntreLineas more down.
    void Margen();
    // A margin, then SeparadorLineas as it is at TamannoFuenteSeparador; the size in force
    // before comes back afterwards.
    void Separador();
    // The text wrapped at the size in force.
    void Dibujar(const QString& texto);
    void DibujarSinAjustar(const QString& texto);
    void LineasVacias(int n);
    // n empty lines and a line "." when n is above 0, so the driver feeds the paper past them.
    void LineasFinales(int n);

    // The price after the (already wrapped) text: on the text's last line, ending at the right
    // margin, when it fits there; otherwise right-aligned on a line of its own.
    QString ConPrecio(const QString& texto, const QString& precio) const;

    double Y() const { return y_; }

    const ClassConfigImpresora& impresora;

private:
    PaginaImpresora& pagina_;
    double tamanno_ = 0;
    double y_ = 0;
};
