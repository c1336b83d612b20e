#pragma once

#include "core/Configuracion.h"
#include "core/ui/Ventanas.h"
#include "orders/ConsultaPedidos.h"
#include "orders/EstadoPedido.h"
#include "sound/Melodia.h"

class ClienteBackend;
class Estado;
class Form1;
class FormAdmin;
class FormPedidoNuevo;
class FormAceptarPedido;
class FormAceptarPedidoProg;
class FormQuienReparte;
class FormRechazarPedido;
struct GanchosRespuesta;
struct GanchosAceptacion;
class InterpreteComandosAudio;
class PuertoImpresora;
struct TrabajoImpresion;
class ReproductorAudio;
struct Servicios;

// The desk's subsystems wired to the main window: what each menu item, button, timer and hook
// of the main window does. The application builds one with the production services; tests build
// one with theirs, so both run the same wiring.
class Escritorio {
public:
    // Everything handed in belongs to the caller and outlives this object.
    Escritorio(Estado& estado, const Servicios& servicios, ClienteBackend& cliente,
               InterpreteComandosAudio& comandosAudio, ReproductorAudio& reproductorAudio,
               PuertoImpresora& puertoImpresora);
    ~Escritorio();
    Escritorio(const Escritorio&) = delete;
    Escritorio& operator=(const Escritorio&) = delete;

    ::Ventanas& Ventanas() { return ventanas; }
    Form1& Principal() { return ventanas.Principal(); }
    ::Configuracion& Configuracion() { return configuracion; }
    ::Melodia& Melodia() { return melodia; }

    ::ConsultaPedidos& ConsultaPedidos() { return consulta; }

    // The login window, created on first use.
    FormAdmin& VentanaAdmin();
    // The new-order window, created on first use.
    FormPedidoNuevo& VentanaPedidoNuevo();
    FormPedidoNuevo* PedidoNuevoCargado() const;
    // The answer windows, created on first use.
    FormAceptarPedido& VentanaAceptar();
    FormAceptarPedidoProg& VentanaAceptarProg();
    FormQuienReparte& VentanaQuienReparte();
    FormRechazarPedido& VentanaRechazar();

private:
    void ConectarPrincipal();
    void ConectarPedidos();
    void ConectarRespuestas();
    // What every answer to an order does to the windows after it was sent.
    GanchosRespuesta GanchosDeRespuesta();
    // What both acceptance windows do after an answer and on "<< Atrás".
    GanchosAceptacion GanchosDeAceptacion();
    // The current order, the settings and where tickets go, for one print run.
    TrabajoImpresion Trabajo();
    // After an answer to the order on screen: the melody stops for good and its window goes.
    void TrasResponderPedidoNuevo();
    // "<< Atrás" from an answer window: the order's window comes back; its silence runs on.
    void VolverAPedidoNuevo();
    void Ocultar(const QString& nombreVentana);
    bool Visible(const QString& nombreVentana) const;
    // A tick of TimerMusica: ring again while an order or message waits for somebody.
    void MantenerAlerta();

    Estado& estado;
    const Servicios& servicios;
    ClienteBackend& cliente;
    PuertoImpresora& puertoImpresora;
    // The scheduled time the new-order window passed on, for the scheduled acceptance window
    // opened after the choice of who delivers.
    QString textoParaPendiente;
    ::Configuracion configuracion;
    ::Melodia melodia;
    ::ConsultaPedidos consulta;
    SeguimientoPedido seguimiento;
    ::Ventanas ventanas;
};
