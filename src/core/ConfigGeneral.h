#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// General settings downloaded from the backend, one field per key of its configuration object.
// The values here are the defaults of a desk that has not downloaded anything yet.
struct ConfigGeneral {
    QString pgprs;
    QString nombre;
    QString reparto;
    qint32 intervaloescaneopedido = 0;
    qint32 intervaloescaneoconfiguracion = 0;
    qint32 numeropedidoshistorico = 0;
    QString textocabecera;
    QString textopiepagina;
    bool mostrarquiena = false;
    bool mostrarcpr = false;
    bool mostrarcprtic = false;
    bool minimizartrasresp = false;
    bool cancelarsonido = false;
    bool parpadeopednuevo = false;
    qint16 intensidadparpadeo = 160;
    qint32 intervaloescaneopedactualizado = 0;
    qint16 metcon = 0;
    qint16 tamannofuenteprincipales = 8;
    qint16 tamannofuentelistascheck = 10;
    qint16 tiporeproaudio = 0;
    QString melodiapednuevo = QStringLiteral("aviso_pedido.mp3"); // the default melody
    qint16 volumenmelodiawmp = 100;
    bool webparticular = false;
    bool ocultardatosperson = false;
    bool printresumenauto = false;
    qint16 aceptarautodomicilio = -1;
    qint16 aceptarautorecoger = -1;
    bool actualizarconfigconpedido = false;
    bool comprobaractualizar = false;
    bool mostrarsintiempo = false;
    qint16 rechazaraceptado = 0;
    bool imprimirantesaceptar = false;
    bool comprobarpedidotrasaceptar = false;
    qint16 modo = 0;            // 0 normal, 1 print-only, 2 print-only with messages
    QStringList motivosrechazo; // numbered from 0
};
