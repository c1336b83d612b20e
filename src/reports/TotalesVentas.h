#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct Credenciales;

// The report options the backend knows.
enum OpcionResumen : int {
    ResumenHoy = 0,
    ResumenAyer = 1,
    ResumenFechas = 2,
    ResumenSesionHoy = 4,
    ResumenSesionAyer = 5,
};

// One block of the summary: its title, the number of orders and their amount, as printed.
struct BloqueVentas {
    QString titulo;
    QString pedidos;
    QString importe;

    friend bool operator==(const BloqueVentas&, const BloqueVentas&) = default;
};

// The backend's sales totals: nine blocks in print order and the period they cover.
struct TotalesVentas {
    QList<BloqueVentas> bloques;
    QString inicio; // "fechaHoraInicioSesion"
    QString fin;    // "fechaHoraFinSesion"
};

// "pedidosgprs/obtenerTotales?..." for one option; the dates go only with ResumenFechas, as
// ddmmyyyy.
QString ConsultaTotales(const Credenciales& credenciales, int opcion, const QDate& desde,
                        const QDate& hasta);

// The totals of a response; nothing when it is no JSON object (a failed request, a gateway page,
// an empty answer) or the server's {"status":500}. Numbers are written the Spanish way ("12,5");
// the three home-delivery counts are whole numbers (0 when missing).
std::optional<TotalesVentas> LeerTotales(const QString& respuesta);

// "Hoy (inicio)", "Ayer (inicio)", "inicio - fin" (inicio alone when equal), "Última sesión hoy
// (inicio - fin)" ("(inicio)" without an end), the same for "ayer".
QString EtiquetaPeriodo(int opcion, const QString& inicio, const QString& fin);

// One line of the summary ticket, whatever the printer.
struct LineaResumen {
    enum class Tipo { Titulo, Texto, Vacia, Separador };
    Tipo tipo = Tipo::Texto;
    QString texto;

    friend bool operator==(const LineaResumen&, const LineaResumen&) = default;
};

// "RESUMEN VENTAS" in large print, the time, the period and the nine blocks with their empty
// lines and separators; the blank lines of the printer's record are not included.
QList<LineaResumen> LineasResumen(const TotalesVentas& totales, int opcion, const QDateTime& ahora);
