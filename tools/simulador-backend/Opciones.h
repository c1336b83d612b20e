#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Fault injection: each share is the part (0 to 1) of backend requests that suffer it.
struct OpcionesFallos {
    int latenciaMinMs = 0;
    int latenciaMaxMs = 0;
    double parte502 = 0;
    double parte500 = 0;
    double parteCorte = 0;
    double parteCuelgue = 0;
    // The request is carried out, then the connection is cut: the client never learns it.
    double parteCorteTrasProcesar = 0;
    // A gateway's "503 Service Unavailable" page instead of the backend (nothing carried out).
    double parte503 = 0;
    // A gateway's "504 Gateway Time-out" page after the backend carried the request out.
    double parte504 = 0;
    int cuelgueSegundos = 75; // longer than the desk's whole-request limit
    // Requests that change data (answers, closing, sold-out marks, stored settings) never fail:
    // no error page, cut or hang.
    bool respuestasSinFallos = false;
    bool AlgunFallo() const { return Suma() > 0; }
    double Suma() const {
        return parte502 + parte500 + parteCorte + parteCuelgue + parteCorteTrasProcesar + parte503 +
               parte504;
    }
};

struct OpcionesSimulador {
    int puerto = 8081; // 0: any free port
    int puertoHttps = 0;
    QString certificado; // PEM files for the TLS endpoint
    QString clave;
    QString registro; // file that receives one line per request

    qint32 idEstablecimiento = 7301;
    QString passwordConfig = QStringLiteral("tapas2026");
    QString pgprs = QStringLiteral("pg-mesón");
    QString nombre = QStringLiteral("Mesón La Brasa");

    QString impresoraCliente = QStringLiteral("127.0.0.1:9100");
    QString impresoraCocina; // empty: the customer printer's address
    QString impresoraBarra;  // a third, kitchen printer of every product; empty: none
    // A second desk of the same establishment (configuration number 2): its own three printers
    // ("customer,kitchen,bar") and the control transport (metcon 1). Empty: one configuration.
    QString segundoEscritorio;
    int intervaloPedidosMs = 5000;
    int intervaloEstadoMs = 5000;
    bool aceptacionAutomatica = false; // leave the acceptance keys out
    int modo = 0;

    int autoSegundos = 0;        // an order every this many seconds; 0: only on demand
    int primeroSegundos = 3;     // the first automatic order
    int mensajeCada = 0;         // a message after every this many automatic orders
    int reentregaSegundos = 120; // an unanswered order is delivered again after this long
    unsigned semilla = 0;        // 0: from the clock

    OpcionesFallos fallos;
};

// The command line of the server. Nothing when it is wrong; the Spanish reason is in error.
std::optional<OpcionesSimulador> LeerOpcionesServidor(const QStringList& argumentos,
                                                      QString& error);

QString TextoAyuda();
