#pragma once

#include <QString>

struct ClassConfigImpresora;
struct ConfigGeneral;
struct Credenciales;

// The requests of the settings screens. Every text the staff type (printer name, font, connection,
// commands, separator, melody) goes through CodificarURL: a raw "&", "#", "%" or blank would cut
// the query or change another key. The backend decodes query values, so it stores the same text.

// "pedidosgprs/actualizarConfigImpresora": printer numero with the record's values in the
// backend's fixed key order; the driver ("DW") or ESC/POS form after the copies, then the common
// tail.
QString ConsultaGuardarImpresora(const Credenciales& credenciales, int numero,
                                 const ClassConfigImpresora& impresora);
// "pedidosgprs/eliminarConfigImpresora" for printer numero.
QString ConsultaEliminarImpresora(const Credenciales& credenciales, int numero);
// "pedidosgprs/actualizarConfigGeneral" with the settings the general settings screen edits.
QString ConsultaGuardarConfigGeneral(const Credenciales& credenciales, const ConfigGeneral& config);
// "categoria/find" for the establishment.
QString ConsultaCategorias(qint32 idEstablecimiento);

// The message shown when a store request did not reach the backend.
QString TextoSinConexionGuardar();
