// Sales summaries: the reports window from the main window's "Informes", and the summaries the
// backend orders through the new-order poll.

#include "app/Escritorio.h"

#include "printing/ColaImpresion.h"
#include "printing/PaginaEnBytes.h"

#include "core/ui/Form1.h"
#include "platform/Reloj.h"
#include "printing/ui/PaginaImpresoraQt.h"
#include "reports/ui/FormInformes.h"

using namespace Qt::StringLiterals;

PaginaImpresora& Escritorio::PaginaDriver() {
    if (!paginaDriver) {
        paginaDriver = std::make_unique<PaginaImpresoraQt>();
    }
    return *paginaDriver;
}

FormInformes& Escritorio::VentanaInformes() {
    return ventanas.Ventana<FormInformes>([this] {
        auto ventana = std::make_unique<FormInformes>(servicios.reloj.Ahora().date());
        QObject::connect(ventana.get(), &FormInformes::InformeElegido, ventana.get(),
                         [this](int opcion, const QDate& desde, const QDate& hasta) {
                             informes->ImprimirResumenVentas(opcion, desde, hasta);
                         });
        return ventana;
    });
}

void Escritorio::ConectarInformes() {
    // Every summary goes through the print queue like the order tickets: the poll's "IMPDIA"
    // must not wait on a printer that is off, nor hold the poll with a box.
    const auto encolar = [this](const ResumenImprimible& resumen) {
        TicketEnCola ticket;
        ticket.slot = 1;
        ticket.nombreImpresora = resumen.impresora.NombreImpresora;
        ticket.tipo = u"Resumen"_s;
        if (resumen.escpos) {
            ticket.conexion = resumen.impresora.EPConexion;
            ticket.bytes = resumen.escpos->bytes;
            if (resumen.escpos->error.HayError()) {
                estado.Notificar(MensajeFalloResumen(resumen.escpos->error));
            }
        } else if (resumen.pagina) {
            ticket.driver = true;
            ticket.conexion = resumen.impresora.NombreImpresora;
            ticket.bytes = PaginaABytes(*resumen.pagina);
        } else {
            return;
        }
        cola->Encolar(std::move(ticket));
    };
    informes = std::make_unique<::InformesVentas>(estado, cliente, servicios.dialogos,
                                                  servicios.reloj, encolar);
    informesAutomaticos =
        std::make_unique<::InformesVentas>(estado, cliente, avisosTicket, servicios.reloj, encolar);
    QObject::connect(&Principal(), &Form1::InformesElegidos, &Principal(), [this] {
        FormInformes& ventana = VentanaInformes();
        ventana.show();
        ventana.raise();
        ventana.activateWindow();
    });
    // Ordered by the poll: nobody is there to close a box, which would hold the poll. The poll
    // goes on while the totals are on their way, so a second order meanwhile waits its turn.
    QObject::connect(&consulta, &ConsultaPedidos::ResumenPedido, &Principal(),
                     [this](int opcion) { informesAutomaticos->EncolarResumenVentas(opcion); });
}
