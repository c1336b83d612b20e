#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

class Estado;

// The date options of the history's search, by their index.
namespace OpcionFecha {
inline constexpr int Hoy = 0;
inline constexpr int Ayer = 1;
inline constexpr int PorFecha = 2;
inline constexpr int Ultimos = 3;
} // namespace OpcionFecha

// The filters of one search as the history window holds them.
struct FiltrosBusqueda {
    int opcionFecha = OpcionFecha::Hoy;
    int formaPago = 0;  // 0 all, 1 cash, 2 online
    int formaEnvio = 0; // 0 all, 1 delivery, 2 pickup
    bool aceptados = true;
    bool rechazados = false;
    bool origenBrinzola = true;
    bool origenWebParticular = true;
    QDate desde;
    QDate hasta;
    qint32 numeroPedidos = 0; // numeropedidoshistorico, for OpcionFecha::Ultimos
};

// False when "Por fecha:" is chosen with a from-date after the to-date: no search goes.
bool FechasValidas(const FiltrosBusqueda& filtros);

// A pair of check boxes as one digit: both ticked 0, only the first 1, only the second 2.
int CodigoPar(bool primero, bool segundo);

// Day, month and year as two, two and four digits, without separators.
QString FechaBusqueda(const QDate& fecha);

// Path and query of the search, without the time stamp.
QString ConsultaObtenerPedidos(const Estado& estado, const FiltrosBusqueda& filtros);

// What a search answer shows.
struct ResultadoBusqueda {
    QString numeroPedidos;
    QString importeTotal;      // followed by "€"
    QString importeTotalBruto; // followed by "€"
    QStringList lineas;        // the list, in order, as sent
    QString mensaje;           // for the status label; may be empty
};

// Reads a search answer (as received; it is repaired here). Nothing when it did not reach the
// backend or does not read as a JSON object: the search failed.
std::optional<ResultadoBusqueda> LeerResultadoBusqueda(const QString& respuesta);

// The order number of a list line: its first " - " part, when the line has at least three.
std::optional<QString> NumeroPedidoDeLinea(const QString& linea);

// What the status label says when a search failed.
QString TextoBusquedaFallida();
