/*
 * Prints the sales summary on printer 1, either as ESC/POS bytes or as a page drawn through the
 * driver. InformesVentas asks the backend for the totals one request at a time.
 * ImprimirResumenVentas drops a request made while one is on its way; EncolarResumenVentas queues
 * its option in pendientes. Each answer, and each refusal because the printer is not set up, moves
 * on to the next queued option. The totals become LineaResumen lines, which the builder chosen by
 * TipoImpresion renders before enviar receives them; EnviarResumen writes a summary out and warns
 * on failure.
 */
#include "reports/ResumenVentas.h"

#include "core/ClienteBackend.h"
#include "core/Estado.h"
#include "platform/Dialogos.h"
#include "platform/PaginaImpresora.h"
#include "platform/PuertoImpresora.h"
#include "platform/Reloj.h"
#include "printing/DibujoDriver.h"
#include "printing/FlujoESCPOS.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Keeps the bytes instead of writing them anywhere.
class PuertoEnMemoria final : public PuertoImpresora {
public:
    // Enviar returns an empty ErrorEjecucion for any target and bytes. The summary's bytes are
    // read from the connection itself.
    ErrorEjecucion Enviar(const QString&, const QByteArray&) override { return {}; }
};

} // namespace

ResumenESCPOS ResumenVentasESCPOS(const ClassConfigImpresora& imp,
                                  const QList<LineaResumen>& lineas) {
    PuertoEnMemoria memoria;
    ConexionESCPOS c = AbrirConexionESCPOS(memoria, imp.EPConexion);
    const auto linea = [&](const QString& texto) {
        c.EnviarLinea(texto, imp.ReemplazarCaracEsp, imp.ReemplazarCaracEscPosPC858);
    };
    c.EnviarComando(imp.EPComInicializar);
    c.EnviarComando(imp.EPComConfigCaracteres);
    // Double height is switched off before the leading blank lines only when there are any.
    if (imp.NumLineasBlancoInicio > 0) {
        c.EnviarComando(imp.EPComDobleAltoDesact);
        for (int i = 0; i < imp.NumLineasBlancoInicio; ++i) {
            c.LineaEnBlanco();
        }
    }
    // grande tracks double height. Each title switches it on, and the first non-title line after
    // titles switches it off once. Example: Titulo, Titulo, Texto sends the activate command twice
    // and the deactivate command once.
    bool grande = false;
    for (const LineaResumen& l : lineas) {
        if (l.tipo == LineaResumen::Tipo::Titulo) {
            c.EnviarComando(imp.EPComDobleAltoActivar);
            grande = true;
            linea(l.texto);
            continue;
        }
        if (grande) {
            c.EnviarComando(imp.EPComDobleAltoDesact);
            grande = false;
        }
        switch (l.tipo) {
        case LineaResumen::Tipo::Vacia:
            c.LineaEnBlanco();
            break;
        case LineaResumen::Tipo::Separador:
            // A separator line prints the printer's configured separator text, not the line's own
            // text.
            linea(imp.SeparadorLineas);
            break;
        default:
            linea(l.texto);
            break;
        }
    }
    for (int i = 0; i < imp.NumLineasBlancoFinal; ++i) {
        c.LineaEnBlanco();
    }
    // Each closing command is sent only when it is configured (not empty), in this order.
    for (const QString& comando :
         {imp.EPComSubirLineas, imp.EPComSubirYCotarPapel, imp.EPComExtrasFin}) {
        if (!comando.isEmpty()) {
            c.EnviarComando(comando);
        }
    }
    ResumenESCPOS resumen;
    // The bytes are taken before closing, and the closing's error is kept beside them for
    // EnviarResumen to report.
    resumen.bytes = c.Bytes();
    resumen.error = c.CerrarConexionESCPOS();
    return resumen;
}

PaginaGrabada ResumenVentasDriver(const ClassConfigImpresora& imp,
                                  const QList<LineaResumen>& lineas) {
    PaginaGrabada pagina;
    DibujoDriver d(imp, pagina);
    d.Empezar();
    d.LineasVacias(imp.NumLineasBlancoInicio);
    for (const LineaResumen& l : lineas) {
        switch (l.tipo) {
        case LineaResumen::Tipo::Titulo:
            d.Grande();
            d.Dibujar(l.texto);
            break;
        case LineaResumen::Tipo::Texto:
            // The small font is chosen only when the current size differs, so consecutive text
            // lines do not switch it again. A title switches to the large font every time.
            if (d.TamannoActual() != imp.TamannoFuentePequenna) {
                d.Pequenna();
            }
            d.Dibujar(l.texto);
            break;
        case LineaResumen::Tipo::Vacia:
            // An empty line is drawn as an empty string without wrapping.
            d.DibujarSinAjustar(QString());
            break;
        case LineaResumen::Tipo::Separador:
            d.Separador();
            break;
        }
    }
    d.LineasFinales(imp.NumLineasBlancoFinal);
    d.Terminar();
    return pagina;
}

QString MensajeFalloResumen(const ErrorEjecucion& error) {
    // A connection that matches no printer port gets its own message. Every other failure gets the
    // ticket wording with no extra text.
    if (error.numero == ErrorEjecucion::ArchivoNoEncontrado) {
        return u"La conexión indicada para la impresora no se corresponde con ningún puerto de "
               "impresora."_s;
    }
    return MensajeFalloTicket(error, QString());
}

ErrorEjecucion EnviarResumen(const ResumenImprimible& resumen, SalidaResumen salida) {
    ErrorEjecucion error;
    if (resumen.escpos) {
        // The port first: its failure is the one a staff member can act on.
        error = salida.puerto.Enviar(resumen.impresora.EPConexion, resumen.escpos->bytes);
        // The connection's own error is reported only when the port write succeeded.
        if (!error.HayError()) {
            error = resumen.escpos->error;
        }
    } else if (resumen.pagina) {
        // When a summary has neither bytes nor a page, nothing is printed and no warning shows.
        error = ReproducirPagina(*resumen.pagina, salida.pagina);
    }
    if (error.HayError()) {
        salida.dialogos.Avisar(MensajeFalloResumen(error));
    }
    return error;
}

InformesVentas::InformesVentas(Estado& estado, ClienteBackend& cliente, Dialogos& dialogos,
                               const Reloj& reloj, Enviar enviar)
    : estado(estado), cliente(cliente), dialogos(dialogos), reloj(reloj),
      enviar(std::move(enviar)) {}

void InformesVentas::ImprimirResumenVentas(int opcion, const QDate& desde, const QDate& hasta) {
    // Date order is checked only for ResumenFechas; other options ignore the dates. The check
    // comes before pidiendo, so the warning shows even while a request is on its way.
    if (opcion == ResumenFechas && desde > hasta) {
        dialogos.Avisar(u"La fecha desde no puede ser mayor que la fecha hasta"_s,
                        IconoDialogo::Exclamacion);
        return;
    }
    // Unlike EncolarResumenVentas, a request made here while another is on its way is dropped, not
    // queued.
    if (pidiendo) {
        return;
    }
    Pedir(opcion, desde, hasta);
}

void InformesVentas::EncolarResumenVentas(int opcion) {
    if (pidiendo) {
        pendientes.append(opcion);
        return;
    }
    Pedir(opcion, {}, {});
}

void InformesVentas::SiguientePendiente() {
    if (!pidiendo && !pendientes.isEmpty()) {
        // Queued options are sent in the order they were queued, with empty dates.
        Pedir(pendientes.takeFirst(), {}, {});
    }
}

void InformesVentas::Pedir(int opcion, const QDate& desde, const QDate& hasta) {
    // Copies: a configuration download may replace both before the totals arrive.
    const ClassConfigImpresora impresora = estado.ImpresorasConfiguradas()[1];
    const Credenciales credenciales = estado.Credenciales;
    // "EP" builds ESC/POS bytes and "DW" a driver page. Any other type warns and moves on to the
    // next queued option, so the queue does not stall.
    if (impresora.TipoImpresion != u"EP"_s && impresora.TipoImpresion != u"DW"_s) {
        dialogos.Avisar(u"No se puede imprimir el resumen de ventas porque la impresora 1 no está "
                        "configurada. Configúrela en configuración de impresoras."_s,
                        IconoDialogo::Exclamacion);
        SiguientePendiente();
        return;
    }
    pidiendo = true;
    cliente.PeticionAsincrona(ConsultaTotales(credenciales, opcion, desde, hasta), &contexto,
                              [this, impresora, opcion](const ClienteBackend::Respuesta& r) {
                                  // pidiendo is cleared before printing, so SiguientePendiente can
                                  // send the next option. This callback is bound to contexto and
                                  // does not run once contexto is gone.
                                  pidiendo = false;
                                  Imprimir(impresora, opcion, r.texto);
                                  SiguientePendiente();
                              });
}

void InformesVentas::Imprimir(const ClassConfigImpresora& impresora, int opcion,
                              const QString& respuesta) {
    const std::optional<TotalesVentas> totales =
        RespuestaNoLlego(respuesta) ? std::nullopt : LeerTotales(respuesta);
    if (!totales) {
        // Blank figures would read like a day without sales.
        dialogos.Avisar(u"No se ha podido obtener el resumen de ventas porque no hay conexión, "
                        "por favor, compruebe su conexión a Internet y vuelva a intentarlo."_s,
                        IconoDialogo::Exclamacion);
        return;
    }
    const QList<LineaResumen> lineas = LineasResumen(*totales, opcion, reloj.Ahora());
    ResumenImprimible resumen{impresora, std::nullopt, std::nullopt};
    // The printer type was copied when the request was sent, so it matches the check made in
    // Pedir.
    if (impresora.TipoImpresion == u"EP"_s) {
        resumen.escpos = ResumenVentasESCPOS(impresora, lineas);
    } else {
        resumen.pagina = ResumenVentasDriver(impresora, lineas);
    }
    enviar(resumen);
}
