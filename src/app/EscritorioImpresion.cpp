// The print queue wired to the desk: every ticket goes through it, failures are told without
// holding the desk and the unprinted tickets are one click away from the main window.

#include "app/Escritorio.h"

#include "core/ClassConfigImpresora.h"
#include "core/Estado.h"
#include "core/EstadoArchivos.h"
#include "core/ui/Form1.h"
#include "platform/Plataforma.h"
#include "platform/Servicios.h"
#include "printing/ColaImpresion.h"
#include "printing/ImprimirPedido.h"
#include "printing/PaginaEnBytes.h"
#include "printing/ui/AvisoFallosImpresion.h"
#include "printing/ui/FormTicketsNoImpresos.h"
#include "printing/ui/PaginaImpresoraQt.h"
#include "printing/ui/PanelImpresoras.h"

#include <QDir>

using namespace Qt::StringLiterals;

QString RutaTicketsNoImpresos(const Plataforma& plataforma) {
    return QDir(plataforma.CarpetaPrograma()).filePath(u"ticketsnoimpresos.json"_s);
}

TrabajoImpresion Escritorio::Trabajo(const Pedido& pedido) {
    return {pedido, estado.ConfigGeneral,
            EntornoTicket{puertoImpresora, servicios.reloj, avisosTicket}, cola.get(),
            &servicios.dialogos};
}

FormTicketsNoImpresos& Escritorio::VentanaTicketsNoImpresos() {
    return ventanas.Ventana<FormTicketsNoImpresos>(
        [this] { return std::make_unique<FormTicketsNoImpresos>(*cola, servicios.dialogos); });
}

void Escritorio::ConectarImpresion() {
    Form1& principal = Principal();
    QObject::connect(cola.get(), &ColaImpresion::NoImpresosCambiados, &principal,
                     &Form1::MostrarTicketsNoImpresos);
    QObject::connect(cola.get(), &ColaImpresion::TicketFallido, avisoFallos.get(),
                     [this](const TicketEnCola& ticket) {
                         // The settings screen answers for its own test ticket.
                         if (ticket.tipo != TipoTicketPrueba()) {
                             avisoFallos->Avisar(ticket,
                                                 static_cast<int>(cola->NoImpresos().size()));
                         }
                     });
    QObject::connect(cola.get(), &ColaImpresion::Aviso, &estado, &Estado::Notificar);
    // "Reintentar" sends to the printer's port as the settings have it now, for the same
    // printer in the same slot.
    cola->PonerConexionActual([this](const TicketEnCola& ticket) -> QString {
        if (ticket.slot < 1 || ticket.slot > TablaImpresoras::NumeroSlots) {
            return {};
        }
        const ClassConfigImpresora& impresora = estado.ImpresorasConfiguradas()[ticket.slot];
        if (impresora.TipoImpresion != u"EP"_s ||
            impresora.NombreImpresora != ticket.nombreImpresora) {
            return {};
        }
        return impresora.EPConexion;
    });
    panelImpresoras = new PanelImpresoras(*cola);
    principal.PonerPanelImpresoras(panelImpresoras);
    QObject::connect(panelImpresoras, &PanelImpresoras::ImpresoraPulsada, &principal,
                     [this](const QString& conexion, const QString& nombre) {
                         VentanaTicketsNoImpresos().MostrarImpresora(conexion, nombre);
                     });
    QObject::connect(&estado, &Estado::ConfiguracionActualizada, panelImpresoras,
                     [this] { ActualizarPanelImpresoras(); });
    ActualizarPanelImpresoras();
    // Driver tickets are replayed on a page of their own worker's: pages are not shared between
    // threads. A page set for tests (PonerPaginaDriver) takes every driver ticket instead.
    cola->PonerEnvioPagina([this](const QString&, const QByteArray& bytes) -> ErrorEjecucion {
        const std::optional<PaginaGrabada> pagina = PaginaDesdeBytes(bytes);
        if (!pagina) {
            return {PaginaImpresoraQt::ErrorImpresora,
                    u"El ticket guardado para la impresora no se puede leer."_s};
        }
        if (paginaDriver) {
            return ReproducirPagina(*pagina, *paginaDriver);
        }
        PaginaImpresoraQt destino;
        return ReproducirPagina(*pagina, destino);
    });
    QObject::connect(&principal, &Form1::TicketsNoImpresosElegidos, &principal,
                     [this] { VentanaTicketsNoImpresos().Mostrar(); });
    // Before the list is read: an unreadable file is reported at once.
    QObject::connect(&cola->Archivo(), &ArchivoNoImpresos::Escrito, &estado,
                     [this](const ErrorEjecucion& resultado) {
                         ArchivosDe(estado).Anotar(u"ticketsnoimpresos.json"_s, resultado);
                     });
    if (const ErrorEjecucion error = cola->CargarNoImpresos(); error.HayError()) {
        estado.Notificar(error.descripcion);
    }
    principal.MostrarTicketsNoImpresos(static_cast<int>(cola->NoImpresos().size()));
}

void Escritorio::ActualizarPanelImpresoras() {
    QList<PanelImpresoras::Impresora> impresoras;
    QStringList conexiones;
    for (int slot = 1; slot <= TablaImpresoras::NumeroSlots; ++slot) {
        const ClassConfigImpresora& impresora = estado.ImpresorasConfiguradas()[slot];
        // Driver printers speak through the system's print server, which says nothing back.
        if (impresora.TipoImpresion == u"EP"_s && !impresora.EPConexion.trimmed().isEmpty()) {
            impresoras.append({slot, impresora.NombreImpresora, impresora.EPConexion});
            conexiones.append(impresora.EPConexion);
        }
    }
    panelImpresoras->PonerImpresoras(impresoras);
    cola->Vigilar(conexiones);
}
