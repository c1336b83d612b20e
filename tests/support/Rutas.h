#pragma once

// The backend's paths as the desk sends them (after "/api/"), for scripting the fake backend and
// picking the requests it received.

#include <QString>

// Configuration
inline const QString RutaConfig = QStringLiteral("pedidosgprs/obtenerConfiguracionV2");
inline const QString RutaConfigAntigua = QStringLiteral("pedidosgprs/obtenerConfiguracion");
inline const QString RutaGuardarConfig = QStringLiteral("pedidosgprs/actualizarConfigGeneral");
inline const QString RutaGuardarImpresora = QStringLiteral("pedidosgprs/actualizarConfigImpresora");
inline const QString RutaEliminarImpresora = QStringLiteral("pedidosgprs/eliminarConfigImpresora");
inline const QString RutaCategorias = QStringLiteral("categoria/find");

// Orders
inline const QString RutaNuevos = QStringLiteral("pedidosgprs/pedidosnuevos");
inline const QString RutaAceptados = QStringLiteral("pedidosgprs/pedidosaceptadosimprimir");
inline const QString RutaRespuesta = QStringLiteral("pedidosgprs/respuestapedidos");
inline const QString RutaEstadoPedido = QStringLiteral("pedidosgprs/obtenerEstadoPedido");
inline const QString RutaPedido = QStringLiteral("pedidosgprs/obtenerPedido");
// The history's search.
inline const QString RutaPedidos = QStringLiteral("pedidosgprs/obtenerPedidos");

// Messages
inline const QString RutaMensajes = QStringLiteral("pedidosgprs/respuestamensajes");
inline const QString RutaEstadoMensaje = QStringLiteral("pedidosgprs/obtenerEstadoMensaje");

// The establishment: closing and reopening, its menu and sold-out products, its sales totals.
inline const QString RutaCierre = QStringLiteral("establecimiento/cerrarAbrirEstablecHasta");
inline const QString RutaCarta = QStringLiteral("establecimiento/carta2");
inline const QString RutaAgotados = QStringLiteral("pedidosgprs/obtenerProductosAgotados");
inline const QString RutaMarcar = QStringLiteral("pedidosgprs/marcarDesmarcarProductoAgotado");
inline const QString RutaTotales = QStringLiteral("pedidosgprs/obtenerTotales");

// Updates
inline const QString RutaVersion = QStringLiteral("pedidosgprs/obtenerUltimaVersionVB");
inline const QString RutaDatosActualizacion =
    QStringLiteral("pedidosGPRS/obtenerDatosActualizacionVB");
